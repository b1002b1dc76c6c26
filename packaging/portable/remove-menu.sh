#!/bin/sh
# Takes away what install-menu.sh added under ~/.local/share: the menu
# entry, the icons and the save states' file types. The folder itself stays;
# delete it to remove the editor. Your settings stay in
# ~/.config/orbandel-editor.
set -eu
data=${XDG_DATA_HOME:-$HOME/.local/share}
id=org.example.OrbandelEditor

rm -f "$data/applications/$id.desktop" "$data/icons/hicolor/scalable/apps/$id.svg" \
    "$data/icons/hicolor/32x32/apps/$id.png" "$data/mime/packages/$id.xml"
if [ -d "$data/mime/packages" ] && command -v update-mime-database >/dev/null; then
    update-mime-database "$data/mime"
fi
if [ -d "$data/applications" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database "$data/applications"
fi
echo "Orbandel Editor is out of your menu."
