#!/usr/bin/python3
"""Prints the images of a Windows icon, one line each: "SIZE png" or
"SIZE bmp", SIZE in pixels (width x height), read from each image's own
header rather than from the directory in front of it, which cannot even
say 256.

    tests/icon_sizes.py FILE.ico        an icon file (also the installer's Icon table)
    tests/icon_sizes.py FILE.exe        the first icon group of an exe's resources

Exits 1, saying why, when the file holds no icon or an image it cannot
read.
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def image_size(data):
    """(width, height, kind) of one icon image: a PNG, or a DIB whose height
    counts the image and its mask."""
    if data.startswith(PNG_SIGNATURE):
        if len(data) < 24 or data[12:16] != b"IHDR":
            raise ValueError("a PNG image without its header")
        width, height = struct.unpack(">II", data[16:24])
        return width, height, "png"
    if len(data) < 40:
        raise ValueError(f"an image of {len(data)} bytes, too short for a bitmap header")
    header_size, width, height = struct.unpack("<Iii", data[:12])
    if header_size < 40:
        raise ValueError(f"a bitmap header of {header_size} bytes")
    return width, height // 2, "bmp"


def icon_file_images(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        entry = data[6 + 16 * i:6 + 16 * (i + 1)]
        if len(entry) < 16:
            raise ValueError(f"the directory ends before image {i + 1}")
        size, offset = struct.unpack("<II", entry[8:16])
        if offset + size > len(data):
            raise ValueError(f"image {i + 1} lies past the end of the file")
        images.append(data[offset:offset + size])
    return images


def exe_images(path):
    import pefile

    pe = pefile.PE(path)
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        raise ValueError("the exe has no resources")
    resources = {e.id: e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries}
    group_type = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
    icon_type = pefile.RESOURCE_TYPE["RT_ICON"]
    if group_type not in resources or icon_type not in resources:
        raise ValueError("the exe has no icon")

    def data_of(entry):
        leaf = entry.directory.entries[0]
        return pe.get_data(leaf.data.struct.OffsetToData, leaf.data.struct.Size)

    icons = {e.id: data_of(e) for e in resources[icon_type].directory.entries}
    group = data_of(resources[group_type].directory.entries[0])
    count = struct.unpack("<H", group[4:6])[0]
    images = []
    for i in range(count):
        entry = group[6 + 14 * i:6 + 14 * (i + 1)]
        icon_id = struct.unpack("<H", entry[12:14])[0]
        if icon_id not in icons:
            raise ValueError(f"the icon group names image {icon_id}, which the exe lacks")
        images.append(icons[icon_id])
    return images


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        head = f.read(2)
    try:
        images = exe_images(path) if head == b"MZ" else icon_file_images(open(path, "rb").read())
        for image in images:
            width, height, kind = image_size(image)
            print(f"{width}x{height} {kind}")
    except (ValueError, struct.error) as error:
        print(f"{path}: {error}", file=sys.stderr)
        sys.exit(1)


main()
