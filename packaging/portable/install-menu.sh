#!/bin/sh
# Adds Orbandel Editor to your own application menu and to the programs
# that open save states, for you alone (under ~/.local/share; nothing of
# the system's changes). Run it again after moving this folder;
# remove-menu.sh takes it all away again.
set -eu
here=$(dirname "$(readlink -f "$0")")
data=${XDG_DATA_HOME:-$HOME/.local/share}
id=org.example.OrbandelEditor

mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps" "$data/icons/hicolor/32x32/apps" \
    "$data/mime/packages"
# The launcher's path, quoted as a desktop entry's Exec quotes it.
launcher=$(printf '%s' "$here/orbandel-editor" | sed 's/[\\"`$]/\\\\&/g; s/%/%%/g')
while IFS= read -r line; do
    case $line in
        Exec=*) printf 'Exec="%s" %%f\n' "$launcher" ;;
        *) printf '%s\n' "$line" ;;
    esac
done <"$here/share/applications/$id.desktop" >"$data/applications/$id.desktop"
cp "$here/share/icons/hicolor/scalable/apps/$id.svg" "$data/icons/hicolor/scalable/apps/"
cp "$here/share/icons/hicolor/32x32/apps/$id.png" "$data/icons/hicolor/32x32/apps/"
cp "$here/share/mime/packages/$id.xml" "$data/mime/packages/"
if command -v update-mime-database >/dev/null; then update-mime-database "$data/mime"; fi
if command -v update-desktop-database >/dev/null; then update-desktop-database "$data/applications"; fi
echo "Orbandel Editor is in your menu now, starting $here/orbandel-editor."
