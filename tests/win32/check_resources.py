#!/usr/bin/python3
"""Reads back the resources of the shipped Windows files with pefile, as Windows' Explorer and
Screen Saver settings read them, and says what each holds: the version information (its
publisher, copyright and version), string 1 (the name the Screen Saver settings list a .scr
under) and string 2 (the settings box's text, in the file's language), the manifest's Common
Controls 6 dependency, and an icon whose 256-pixel image is PNG. The installer: its version
information and the programs' icon. Exit status 0 when every file holds all of it, 1 with what is missing.
  check_resources.py VERSION DIST_DIR
"""
import os
import sys

import pefile

VERSION, DIST = sys.argv[1], sys.argv[2]
COMPANY = "The DRELs developers"
COPYRIGHT = "Copyright (C) 2026 The DRELs developers. GNU GPL version 2 or later."
ENGLISH, DUTCH = 0x0409, 0x0413
# file: (language, string 1, the start of string 2)
FILES = {
    "drels_e.exe": (ENGLISH, "DRELs", "This screen saver has nothing to set"),
    "drels_e2.exe": (ENGLISH, "DRELs", "This screen saver has nothing to set"),
    "drels2.exe": (DUTCH, "DRELs (Nederlands)", "Deze schermbeveiliging heeft niets"),
    "drels_e.scr": (ENGLISH, "DRELs", "This screen saver has nothing to set"),
    "drels2.scr": (DUTCH, "DRELs (Nederlands)", "Deze schermbeveiliging heeft niets"),
}
failures = []


def fail(name, what):
    failures.append(f"{name}: {what}")


def version_strings(pe):
    """The StringFileInfo tables: {language block: {key: value}}."""
    tables = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    tables[table.LangID.decode()] = {
                        k.decode(): v.decode() for k, v in table.entries.items()}
    return tables


def resources(pe, type_id):
    """{(name id, language): bytes} of the resources of one type."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        if kind.id != type_id:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found[(name.id, language.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def strings(pe):
    """The string table: {id: text}, each block of 16 strings as Windows stores it."""
    table = {}
    for (block, _), data in resources(pe, pefile.RESOURCE_TYPE["RT_STRING"]).items():
        at = 0
        for i in range(16):
            length = int.from_bytes(data[at:at + 2], "little")
            table[(block - 1) * 16 + i] = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            at += 2 + 2 * length
    return table


def check_version(name, pe, language, description_wanted=True):
    tables = version_strings(pe)
    block = f"{language:04X}04B0" if language is not None else None
    values = tables.get(block) if block else next(iter(tables.values()), None)
    if values is None:
        fail(name, f"no version information in {block or 'any language'} (has {list(tables)})")
        return
    for key, want in (("CompanyName", COMPANY), ("LegalCopyright", COPYRIGHT),
                      ("ProductName", "DRELs"), ("ProductVersion", VERSION),
                      ("FileVersion", VERSION)):
        if values.get(key) != want:
            fail(name, f"version information {key} is {values.get(key)!r}, not {want!r}")
    if description_wanted and not values.get("FileDescription"):
        fail(name, "no FileDescription")
    return values


def check_icon(name, pe):
    icons = resources(pe, pefile.RESOURCE_TYPE["RT_ICON"]).values()
    if not any(icon.startswith(b"\x89PNG") and icon[16:24] == (256).to_bytes(4, "big") * 2
               for icon in icons):
        fail(name, "its icon has no 256 x 256 image stored as PNG")


for name, (language, title, settings) in FILES.items():
    pe = pefile.PE(os.path.join(DIST, name))
    values = check_version(name, pe, language)
    if values and values.get("OriginalFilename") != name:
        fail(name, f"OriginalFilename is {values.get('OriginalFilename')!r}")
    table = strings(pe)
    if table.get(1) != title:
        fail(name, f"string 1 is {table.get(1)!r}, not {title!r}")
    if not table.get(2, "").startswith(settings):
        fail(name, f"string 2 is {table.get(2)!r}, not the settings' text in its language")
    manifests = list(resources(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"]).values())
    manifest = b" ".join(manifests[0].split()) if len(manifests) == 1 else b""
    if b'<dependentAssembly> <assemblyIdentity type="win32" ' \
            b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' not in manifest:
        fail(name, "the manifest has no dependency on Common Controls 6")
    check_icon(name, pe)
    print(f"  {name}: {title!r}, {values and values.get('FileDescription')!r}, "
          f"{COMPANY}, version {VERSION}, Common Controls 6, a 256-pixel PNG icon")

setup = f"drels-{VERSION}-setup.exe"
pe = pefile.PE(os.path.join(DIST, setup))
values = check_version(setup, pe, None)
check_icon(setup, pe)
fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
if fixed is None or (fixed.ProductVersionMS, fixed.ProductVersionLS) != (
        int(VERSION.split(".")[0]) << 16 | int(VERSION.split(".")[1]), int(VERSION.split(".")[2]) << 16):
    fail(setup, "its fixed product version is not " + VERSION)
if values:
    print(f"  {setup}: {values.get('FileDescription')!r}, {COMPANY}, version {VERSION},"
          " the programs' icon")

for failure in failures:
    print("check_resources: " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
