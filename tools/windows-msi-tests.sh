# The Windows installer under Wine. Sourced by tools/run-windows-tests once
# its prefix, display and packaged-exe test are done; it uses that script's
# tester, pass and fail, poll, windows_path, the window helpers and the save
# states it makes.
#
# Before anything is installed, another program owns .zst (an archiver, as
# on a Windows machine with one), and another emulator owns .zs3. Then, one
# result each:
#   - the installer's tables, read with msiinfo, without Wine: among them
#     the search for each slot file's owner and the conditions that use it,
#     and the icon's sizes;
#   - a quiet install;
#   - what it registered: the file type and its command, .zs1 to .zs9 but
#     .zs3, the editor under every save-state name's OpenWithProgids, the
#     other programs' .zst and .zs3 untouched, the uninstall entry, the
#     Start Menu shortcut, the installed files;
#   - a .zs1 save state started by its type (start) opens in the installed
#     editor, and a lives value typed and saved lands in its byte alone;
#   - a quiet uninstall takes all of it away again, and nothing of the other
#     programs';
#   - the registry of .zs3, .zs1 and .zst before the install, after it and
#     after the uninstall, printed as a table;
#   - an older version's installer, then this one: one product remains, the
#     newer; the older one, run again, refuses with its message;
#   - the last uninstall;
#   - with ORBANDEL_MSI_UPGRADES=N, the upgrade and that uninstall N times
#     more in a row.

echo "== The installer"
msi_tests_started=$SECONDS
msi_source="$WIN_BUILD/package/orbandel-editor-$version-win64.msi"
# The older version an upgrade starts from: one below in the minor number.
IFS=. read -r major minor <<<"$version"
if [ "$((10#$minor))" -gt 0 ]; then
    older="$major.$((10#$minor - 1))"
else
    older="$((major - 1)).99"
fi
# The build's web address, which the uninstall entry shows; none, where it
# names none.
homepage=$(sed -n 's/^ORBANDEL_HOMEPAGE:STRING=//p' "$WIN_BUILD/CMakeCache.txt")
installers="$work/installers"
mkdir "$installers"
msi="$installers/orbandel-editor-$version-win64.msi"
older_msi="$installers/orbandel-editor-$older-win64.msi"
cp "$msi_source" "$msi"
"$ROOT/packaging/windows/build-msi" "$WIN_BUILD" "$older" "$older_msi" >/dev/null
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$installers"

# property MSI NAME: a value of the installer's Property table.
property() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}
product_code=$(property "$msi" ProductCode)
older_product_code=$(property "$older_msi" ProductCode)
progid=OrbandelEditor.SaveState
other=OtherArchiver.zst
other_emulator=OtherEmulator.zs3
# The slot files the editor opens by default, .zs3 being the other
# emulator's; and every name under whose "Open with" alone it appears.
slots=(.zs1 .zs2 .zs4 .zs5 .zs6 .zs7 .zs8 .zs9)
open_with_only=(.zst .000 .001 .002 .003 .004 .005 .006 .007 .008 .009 .state .state1 .state2 .state3 .state4
    .state5 .state6 .state7 .state8 .state9 .auto .mc0 .mc1 .mc2 .mc3 .mc4 .mc5 .mc6 .mc7 .mc8 .mc9 .mss .bsz .bst)
classes='HKEY_LOCAL_MACHINE\Software\Classes'
uninstall='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall'
install_dir="$WINEPREFIX/drive_c/Program Files/Orbandel Editor"

# --- The tables, without Wine -----------------------------------------------------
msi_tables() {
    local wrong=() table
    # (msiinfo puts the Icon table's pictures into the folder it runs in.)
    for table in Property Registry Shortcut File LaunchCondition Upgrade Icon Component AppSearch RegLocator; do
        (cd "$installers" && msiinfo export "$msi" "$table") | tr -d '\r' >"$installers/$table.idt"
    done
    local name value
    while IFS='|' read -r name value; do
        [ "$(property "$msi" "$name")" = "$value" ] || wrong+=("$name is '$(property "$msi" "$name")', not '$value'")
    done <<EOF
ProductName|Orbandel Editor
ProductVersion|$version
Manufacturer|The Orbandel Editor developers
ALLUSERS|1
ARPNOMODIFY|1
ARPPRODUCTICON|OrbandelEditor.ico
ARPURLINFOABOUT|$homepage
EOF
    awk -F '\t' '$1 == "OrbandelEditor.ico" { found = 1 } END { exit !found }' "$installers/Icon.idt" \
        || wrong+=("no icon OrbandelEditor.ico")
    local sizes
    sizes=$(/usr/bin/python3 "$ROOT/tests/icon_sizes.py" "$installers/Icon/Icon.OrbandelEditor.ico" 2>&1 | tr '\n' ' ')
    [ "$sizes" = "$icon_sizes " ] || wrong+=("the Icon table's icon holds $sizes, not $icon_sizes")
    # Every registry value the installer writes: the machine's classes and
    # the shortcut's key path, nothing else; .zst only under OpenWithProgids.
    local rows
    rows=$(awk -F '\t' 'NR > 3 { print $2 "|" $3 "|" $4 "|" $5 }' "$installers/Registry.idt" | LC_ALL=C sort)
    local expected
    expected=$( {
        for n in 1 2 3 4 5 6 7 8 9; do
            echo "2|Software\\Classes\\.zs$n||$progid"
            echo "2|Software\\Classes\\.zs$n\\OpenWithProgids|$progid|"
        done
        for extension in "${open_with_only[@]}"; do
            echo "2|Software\\Classes\\$extension\\OpenWithProgids|$progid|"
        done
        echo "2|Software\\Classes\\$progid||ZSNES save state"
        echo "2|Software\\Classes\\$progid\\DefaultIcon||\"[#OrbandelEditorExe]\",0"
        echo "2|Software\\Classes\\$progid\\shell\\open\\command||\"[#OrbandelEditorExe]\" \"%1\""
        echo "2|Software\\Orbandel Editor|StartMenuShortcut|#1"
    } | LC_ALL=C sort)
    [ "$rows" = "$expected" ] || wrong+=("the Registry table holds:" "$rows" "and not:" "$expected")
    # Each slot file's default is written only where the search found no
    # owner, or this editor (an upgrade); the search reads the default value
    # (no name) of the extension in the merged classes (root 0), as raw data
    # from the 64-bit registry (type 18).
    local n component key
    for n in 1 2 3 4 5 6 7 8 9; do
        component=$(awk -F '\t' -v c="Zs${n}Default" '$1 == c { print $5 "|" $6 }' "$installers/Component.idt")
        key=$(awk -F '\t' -v c="Zs${n}Default" '$1 == c { print $6 }' "$installers/Component.idt")
        [ "$component" = "NOT ZS${n}OWNER OR ZS${n}OWNER = \"$progid\"|$key" ] \
            || wrong+=("component Zs${n}Default: condition and key path '$component'")
        awk -F '\t' -v k="$key" -v e=".zs$n" -v p="$progid" \
            '$1 == k && $3 == "Software\\Classes\\" e && $5 == p { found = 1 } END { exit !found }' \
            "$installers/Registry.idt" || wrong+=("component Zs${n}Default does not write .zs$n's default")
        grep -qx "ZS${n}OWNER"$'\t'"Zs${n}Owner" "$installers/AppSearch.idt" || wrong+=("no search for ZS${n}OWNER")
        grep -qx "Zs${n}Owner"$'\t0\t'".zs$n"$'\t\t18' "$installers/RegLocator.idt" \
            || wrong+=("the search Zs${n}Owner does not read .zs$n's default: $(grep "^Zs${n}Owner" "$installers/RegLocator.idt")")
    done
    awk -F '\t' '$2 == "ProgramMenuFolder" && $3 == "Orbandel Editor" && $5 == "[#OrbandelEditorExe]" &&
            $9 == "OrbandelEditor.ico" { found = 1 } END { exit !found }' \
        "$installers/Shortcut.idt" || wrong+=("no Start Menu shortcut \"Orbandel Editor\" to the exe with the icon")
    # The files of the portable folder, no more and no fewer (by name; their
    # folders are checked after the install).
    local files package_files
    files=$(awk -F '\t' 'NR > 3 { print $3 }' "$installers/File.idt" | LC_ALL=C sort)
    package_files=$(find "$package" -type f -printf '%f\n' | LC_ALL=C sort)
    [ "$files" = "$package_files" ] || wrong+=("the installer's files are:" "$files" "the folder's:" "$package_files")
    grep -q $'^NOT WIX_DOWNGRADE_DETECTED\tA newer version of Orbandel Editor is already installed' \
        "$installers/LaunchCondition.idt" || wrong+=("no refusal of a downgrade")
    [ ${#wrong[@]} -eq 0 ] || { printf '%s\n' "${wrong[@]}"; return 1; }
}
if msi_tables; then
    pass "installer tables: product, version $version, per machine, no Modify, icon ($icon_sizes), address, the file type, .zs1-.zs9 each only where unowned, the save-state names under OpenWithProgids, the shortcut, the package's files, the downgrade refusal"
else
    fail "installer tables"
fi

# --- Under Wine ---------------------------------------------------------------------
# snapshot NAME: what reg prints for every key the installer touches, and for
# every uninstall entry, into $installers/NAME.reg. One batch file, so that
# Wine starts once. Every query must answer: reg's success, or its failure
# with its words for a key that is not there. Under load Wine now and then fails to
# start one of the batch's reg processes (as it fails a CreateProcess with
# "Internal error"), and the key then looked absent from the snapshot: a
# snapshot with a query unanswered is taken again, and said; three times.
snapshot() {
    local batch="$installers/query.bat" raw="$installers/$1.raw" key try unanswered
    {
        for key in "$progid" "$other" "$other_emulator" .zs1 .zs2 .zs3 .zs4 .zs5 .zs6 .zs7 .zs8 .zs9 \
            "${open_with_only[@]}"; do
            printf '@reg query "%s" /s 2>&1\r\n@echo ::asked %%errorlevel%% %s\r\n' "$classes\\$key" "$classes\\$key"
        done
        printf '@reg query "%s" 2>&1\r\n@echo ::asked %%errorlevel%% %s\r\n' \
            'HKEY_LOCAL_MACHINE\Software\Orbandel Editor' 'HKEY_LOCAL_MACHINE\Software\Orbandel Editor'
        printf '@reg query "%s" /s 2>&1\r\n@echo ::asked %%errorlevel%% %s\r\n' "$uninstall" "$uninstall"
    } >"$batch"
    for try in 1 2 3; do
        "${tester[@]}" wine cmd /c "$(windows_path "$batch")" 2>/dev/null | tr -d '\r' >"$raw" || true
        # Each "::asked STATUS KEY" ends the answer to one query.
        unanswered=$(awk '
            /^::asked / {
                status = $2; key = toupper(substr($0, length("::asked " $2 " ") + 1))
                if (!(status == 0 || (status == 1 && absent))) {
                    printf "%s%s (status %s%s)", sep, key, status, said ? ": " said : ""
                    sep = ", "
                }
                absent = 0; said = ""; asked++; next
            }
            /^reg: Unable to find the specified registry key/ { absent = 1 }
            !/^(HKEY_|    |$)/ { said = said $0 }
            END { if (asked != expected) printf "%s(%d of %d queries ended)", sep, asked, expected }' \
            expected="$(grep -c '^@echo ::asked' "$batch")" "$raw")
        if [ -z "$unanswered" ]; then
            grep -v -e '^::asked ' -e '^reg: Unable to find the specified registry key' "$raw" >"$installers/$1.reg"
            return 0
        fi
        echo "(snapshot $1: Wine gave no answer for $unanswered; taken again)" | tee -a "$installers/retaken"
    done
    echo "snapshot $1: Wine gave no answer for $unanswered three times" >&2
    return 1
}
# value SNAPSHOT KEY [NAME]: the data of a value (the default without NAME)
# as reg shows it; fails when the key or the value is not there.
# (awk -v would take the backslashes for escapes: the names go through the
# environment.)
value() {
    KEY=$2 NAME=${3:-(Default)} awk '
        BEGIN { key = toupper(ENVIRON["KEY"]); name = ENVIRON["NAME"] }
        /^HKEY_/ { current = toupper($0); next }
        current == key && index($0, "    " name "    ") == 1 {
            rest = substr($0, length(name) + 9)
            if (!sub(/^REG_[A-Z_]+    /, "", rest))
                sub(/^REG_[A-Z_]+$/, "", rest)
            print rest
            found = 1
            exit
        }
        END { exit !found }' "$installers/$1.reg"
}
# products SNAPSHOT: "CODE VERSION" for each uninstall entry of the editor.
products() {
    PREFIX="$uninstall\\" awk '
        BEGIN { prefix = toupper(ENVIRON["PREFIX"]) }
        /^HKEY_/ { current = toupper($0); next }
        index(current, prefix) == 1 && $0 ~ /^    DisplayName    REG_SZ    Orbandel Editor$/ { ours[current] = 1 }
        index(current, prefix) == 1 && $0 ~ /^    DisplayVersion    / { version[current] = $3 }
        END { for (k in ours) print substr(k, length(prefix) + 1), version[k] }' "$installers/$1.reg" | LC_ALL=C sort
}
# msiexec ARGUMENTS...: as the tester; its exit status, which Windows
# Installer gives in full (1603) and Wine's process ends with in its low
# byte, becomes the status of the call.
msiexec() {
    "${tester[@]}" wine msiexec "$@" >/dev/null 2>&1
}
# Where Windows Installer put the Start Menu of this install, from its log.
start_menu() {
    local folder
    folder=$(sed -n 's/^Property(S): ProgramMenuFolder = C:\\\(.*\)$/\1/p' "$1" | tr -d '\r')
    folder=${folder%%$'\n'*}
    printf '%s/drive_c/%s\n' "$WINEPREFIX" "$(printf '%s' "$folder" | tr '\\' /)"
}

# Another program owns .zst, and lists itself under its OpenWithProgids.
wine_reg_add "$classes\\.zst" /ve /d "$other" /f
wine_reg_add "$classes\\.zst\\OpenWithProgids" /v "$other" /d '' /f
wine_reg_add "$classes\\$other\\shell\\open\\command" /ve /d '"C:\Archiver\archiver.exe" "%1"' /f
# Another emulator owns .zs3, in the same way.
wine_reg_add "$classes\\.zs3" /ve /d "$other_emulator" /f
wine_reg_add "$classes\\.zs3\\OpenWithProgids" /v "$other_emulator" /d '' /f
wine_reg_add "$classes\\$other_emulator\\shell\\open\\command" /ve \
    /d '"C:\Emulator\emulator.exe" "%1"' /f
snapshot before

# show_registry EXTENSION SNAPSHOT...: what reg showed of the extension's
# key and its subkeys in each snapshot.
show_registry() {
    local extension=$1 name
    shift
    for name in "$@"; do
        echo "  $extension, $name:"
        KEY="$classes\\$extension" awk '
            BEGIN { key = toupper(ENVIRON["KEY"]) }
            /^HKEY_/ { current = toupper($0); shown = current == key || index(current, key "\\") == 1 }
            shown && /^(HKEY_|    )/ { print "    " $0; any = 1 }
            END { if (!any) print "    (no key)" }' "$installers/$name.reg"
    done
}

# What the installer registered, against the snapshot NAME, and where its
# shortcut is (from the install's LOG).
installed_as_expected() {
    local wrong=() n exe='C:\Program Files\Orbandel Editor\orbandel-editor.exe'
    [ "$(value "$1" "$classes\\$progid")" = "ZSNES save state" ] || wrong+=("no file type \"ZSNES save state\"")
    [ "$(value "$1" "$classes\\$progid\\DefaultIcon")" = "\"$exe\",0" ] || wrong+=("the file type's icon is not the exe's")
    [ "$(value "$1" "$classes\\$progid\\shell\\open\\command")" = "\"$exe\" \"%1\"" ] \
        || wrong+=("the open command is '$(value "$1" "$classes\\$progid\\shell\\open\\command")'")
    local extension
    for extension in "${slots[@]}"; do
        [ "$(value "$1" "$classes\\$extension")" = "$progid" ] || wrong+=("$extension does not open with the editor")
    done
    for extension in .zs1 .zs2 .zs3 .zs4 .zs5 .zs6 .zs7 .zs8 .zs9 "${open_with_only[@]}"; do
        value "$1" "$classes\\$extension\\OpenWithProgids" "$progid" >/dev/null \
            || wrong+=("the editor is not under $extension's Open with")
    done
    for extension in "${open_with_only[@]:1}"; do
        value "$1" "$classes\\$extension" >/dev/null && wrong+=("$extension has a default program: $(value "$1" "$classes\\$extension")")
    done
    [ "$(value "$1" "$classes\\.zs3")" = "$other_emulator" ] || wrong+=(".zs3 belongs to '$(value "$1" "$classes\\.zs3")'")
    value "$1" "$classes\\.zs3\\OpenWithProgids" "$other_emulator" >/dev/null || wrong+=("the other emulator left .zs3's Open with")
    [ "$(value "$1" "$classes\\.zst")" = "$other" ] || wrong+=(".zst belongs to '$(value "$1" "$classes\\.zst")'")
    value "$1" "$classes\\.zst\\OpenWithProgids" "$other" >/dev/null || wrong+=("the other program left .zst's Open with")
    local entry="$uninstall\\$product_code"
    [ "$(value "$1" "$entry" DisplayName)" = "Orbandel Editor" ] || wrong+=("no uninstall entry \"Orbandel Editor\"")
    [ "$(value "$1" "$entry" DisplayVersion)" = "$version" ] || wrong+=("the uninstall entry's version is not $version")
    [ "$(value "$1" "$entry" Publisher)" = "The Orbandel Editor developers" ] || wrong+=("the uninstall entry names no publisher")
    [ "$(value "$1" "$entry" URLInfoAbout)" = "$homepage" ] || wrong+=("the uninstall entry's address is not '$homepage'")
    [ "$(value "$1" "$entry" NoModify)" = 0x1 ] || wrong+=("the uninstall entry offers Modify")
    diff -r "$package" "$install_dir" >"$installers/files.diff" 2>&1 \
        || wrong+=("the installed files differ from the package's: $(cat "$installers/files.diff")")
    local shortcut
    shortcut="$(start_menu "$2")/Orbandel Editor.lnk"
    if [ ! -f "$shortcut" ]; then
        wrong+=("no shortcut at $shortcut")
    elif ! grep -qF "$exe" <<<"$(strings "$shortcut")"; then
        wrong+=("the shortcut does not start $exe")
    fi
    [ ${#wrong[@]} -eq 0 ] || { printf '%s\n' "${wrong[@]}"; return 1; }
}
# Nothing of the installer's left, against the snapshot NAME, and all of the
# other program's there.
removed_as_expected() {
    local wrong=() n
    value "$1" "$classes\\$progid" >/dev/null && wrong+=("the file type is still there")
    grep -qiF "$classes\\$progid" "$installers/$1.reg" && wrong+=("a key of the file type is still there")
    local extension
    for extension in "${slots[@]}" "${open_with_only[@]:1}"; do
        grep -qixF "$classes\\$extension" "$installers/$1.reg" && wrong+=("$extension is still there")
    done
    grep -qi "^    $progid    " "$installers/$1.reg" && wrong+=("the editor is still under an Open with: $(grep -i -B3 "^    $progid    " "$installers/$1.reg")")
    [ "$(value "$1" "$classes\\.zs3")" = "$other_emulator" ] || wrong+=(".zs3 belongs to '$(value "$1" "$classes\\.zs3")'")
    value "$1" "$classes\\.zs3\\OpenWithProgids" "$other_emulator" >/dev/null || wrong+=("the other emulator's Open with entry went too")
    [ -n "$(value "$1" "$classes\\$other_emulator\\shell\\open\\command")" ] || wrong+=("the other emulator's command went too")
    [ "$(value "$1" "$classes\\.zst")" = "$other" ] || wrong+=(".zst belongs to '$(value "$1" "$classes\\.zst")'")
    value "$1" "$classes\\.zst\\OpenWithProgids" "$other" >/dev/null || wrong+=("the other program's Open with entry went too")
    [ -n "$(value "$1" "$classes\\$other\\shell\\open\\command")" ] || wrong+=("the other program's command went too")
    grep -qixF 'HKEY_LOCAL_MACHINE\Software\Orbandel Editor' "$installers/$1.reg" && wrong+=("Software\\Orbandel Editor is still there")
    [ -z "$(products "$1")" ] || wrong+=("uninstall entries are left: $(products "$1")")
    [ ! -e "$install_dir" ] || wrong+=("$install_dir is still there: $(ls -A "$install_dir")")
    local shortcut
    shortcut="$(start_menu "$2")/Orbandel Editor.lnk"
    [ ! -e "$shortcut" ] || wrong+=("the shortcut is still there")
    [ ${#wrong[@]} -eq 0 ] || { printf '%s\n' "${wrong[@]}"; return 1; }
}

install_log="$installers/install.log"
if msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$install_log")"; then
    pass "quiet install (msiexec /i /qn)"
    snapshot installed
    if installed_as_expected installed "$install_log"; then
        pass "installed: Program Files\\Orbandel Editor as the package, the file type and its command, .zs1-.zs9 open with the editor but .zs3, still the other emulator's, the editor under the Open with of .zs1-.zs9, .zst, .000-.009, .state, .state1-.state9, .auto, .mc0-.mc9, .mss, .bsz and .bst with no default set there, .zst still the other program's, the uninstall entry ($version, publisher, address, no Modify), the Start Menu shortcut"
    else
        fail "what the installer registered"
    fi
else
    fail "quiet install (msiexec /i /qn): exit status $?"
fi

# A save state started by its type, as a double click does: start finds its
# program through the registry. Only the lives are typed; the dragon coins'
# two copies agree, so the save changes the lives' byte alone.
slot_test() {
    local slots="$work/slots"
    mkdir "$slots"
    [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$slots"
    state="$slots/level 2.zs1"
    states=$slots
    make_save_state "$state"
    put 8246 1 "$state"
    cp "$state" "$work/before"
    expected_changes=$(printf '%s %o %o\n' 6610 3 8)
    "${tester[@]}" wine start /unix "$state" >"$work/slot.log" 2>&1 \
        || { echo "start ended with status $?"; return 1; }
    poll 60 window_named '^Orbandel Editor 0.2$' || { echo "no editor's window appeared"; return 1; }
    local window
    window=$(head -n 1 "$work/found")
    focus "$window" || { echo "the window did not get the keyboard focus"; return 1; }
    xdotool key ctrl+a
    xdotool type 9
    xdotool key ctrl+s
    if ! poll 20 saved_as_expected; then
        echo "Expected changes (position, octal before, octal after):"
        echo "$expected_changes"
        echo "Found:"
        changes
        return 1
    fi
    [ "$(ls -A "$slots")" = "level 2.zs1" ] || { echo "files appeared beside it: $(ls -A "$slots")"; return 1; }
    focus "$window" || true
    xdotool key --delay 100 alt+f e
    poll 20 eval '! window_named "^Orbandel Editor 0.2$"' || { echo "Alt+F, E did not end the editor"; return 1; }
}
if slot_test; then
    pass "a .zs1 save state started by its type (start) opened in the installed editor; 9 lives typed and saved changed its one byte alone"
else
    fail "a .zs1 save state started by its type"
    # An editor left open would keep its files from the uninstall.
    "${tester[@]}" wine taskkill /f /im orbandel-editor.exe >/dev/null 2>&1 || true
fi

uninstall_log="$installers/uninstall.log"
if msiexec /x "$(windows_path "$msi")" /qn /l*v "$(windows_path "$uninstall_log")"; then
    snapshot uninstalled
    if removed_as_expected uninstalled "$install_log"; then
        pass "quiet uninstall removed the files, the shortcut, the file type, .zs1-.zs9 but .zs3, every Open with entry and the uninstall entry; .zs3 is still the other emulator's and .zst the other program's"
    else
        fail "what the uninstall left"
    fi
else
    fail "quiet uninstall (msiexec /x /qn): exit status $?"
fi
echo "The registry under $classes, before the install, after it and after the uninstall:"
echo "- another program owns .zs3: it still does after the install, which adds the editor under Open with, and after the uninstall"
show_registry .zs3 before installed uninstalled
echo "- nobody owns .zs1: the editor's after the install, gone after the uninstall"
show_registry .zs1 before installed uninstalled
echo "- .zst, an archiver's: the editor under Open with only, and gone again"
show_registry .zst before installed uninstalled
echo "- .000, nobody's: the editor under Open with only, and gone again"
show_registry .000 before installed uninstalled

# An upgrade from the older version, and no way back.
upgrade_log="$installers/upgrade.log"
# upgrade: the older version installed, then this one over it: one product
# remains, this one, with all it registers. Says what it found otherwise.
upgrade() {
    msiexec /i "$(windows_path "$older_msi")" /qn || { echo "installing $older: exit status $?"; return 1; }
    snapshot older || return 1
    [ "$(products older)" = "$older_product_code $older" ] || { echo "Products after $older: $(products older)"; return 1; }
    msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$upgrade_log")" \
        || { echo "installing $version over $older: exit status $?"; return 1; }
    snapshot upgraded || return 1
    [ "$(products upgraded)" = "$product_code $version" ] || { echo "Products after $version: $(products upgraded)"; return 1; }
    installed_as_expected upgraded "$upgrade_log"
}
# uninstall_upgraded: the upgraded product uninstalled, and nothing of it,
# nor of the older one, left.
uninstall_upgraded() {
    msiexec /x "$(windows_path "$msi")" /qn || { echo "the uninstall: exit status $?"; return 1; }
    snapshot last || return 1
    removed_as_expected last "$upgrade_log"
}
if upgrade; then
    pass "$older, then $version: one product remains, $version, with all it registers"
else
    fail "upgrade from $older to $version"
fi

# The older installer run again, with its dialogs as a person sees them:
# its message in a box, which Return closes; Windows Installer's status 1603.
refusal_test() {
    "${tester[@]}" wine msiexec /i "$(windows_path "$older_msi")" >/dev/null 2>&1 &
    local installer=$! window status=0
    poll 60 window_named . \
        || { echo "no message appeared"; return 1; }
    window=$(head -n 1 "$work/found")
    sleep 0.5 # its paint
    import -window "$window" "$WIN_BUILD/msi-downgrade-windows.png" 2>/dev/null || true
    focus "$window" || true
    xdotool key Return
    poll 20 eval '! kill -0 "$installer" 2>/dev/null' || { echo "msiexec did not end"; return 1; }
    wait "$installer" || status=$?
    [ "$status" -eq $((1603 % 256)) ] || { echo "msiexec ended with status $status, not 1603's"; return 1; }
    snapshot refused
    [ "$(products refused)" = "$product_code $version" ] || { echo "Products: $(products refused)"; return 1; }
}
if refusal_test; then
    pass "$older over $version refused with its message (1603); $version stays"
else
    fail "$older over $version"
fi

if uninstall_upgraded; then
    pass "the upgraded product uninstalled as cleanly"
else
    fail "the last uninstall"
fi
# ORBANDEL_MSI_UPGRADES=N: the upgrade and the uninstall after it N times
# more, in a row, each judged as above: a flaw that shows one time in some
# shows here.
upgrade_rounds=${ORBANDEL_MSI_UPGRADES:-0}
if [ "$upgrade_rounds" -gt 0 ]; then
    wrong_rounds=() round_started=$SECONDS
    for ((round = 1; round <= upgrade_rounds; round++)); do
        if ! { upgrade && uninstall_upgraded; } >"$installers/round.txt" 2>&1; then
            wrong_rounds+=("round $round: $(tr '\n' ' ' <"$installers/round.txt")")
            # The next round starts from nothing installed.
            msiexec /x "$(windows_path "$msi")" /qn || true
            msiexec /x "$(windows_path "$older_msi")" /qn || true
        fi
    done
    if [ ${#wrong_rounds[@]} -eq 0 ]; then
        pass "$older, then $version, then uninstalled: $upgrade_rounds times more in a row, each as expected ($((SECONDS - round_started)) s; snapshots taken again: $(cat "$installers/retaken" 2>/dev/null | wc -l))"
    else
        printf '%s\n' "${wrong_rounds[@]}"
        fail "${#wrong_rounds[@]} of $upgrade_rounds more upgrades in a row"
    fi
fi
echo "Installer tests took $((SECONDS - msi_tests_started)) s"
