#!/usr/bin/env python3
"""Makes the Windows installer and zip, and checks what they ship.

The zip holds the same files as the installer; every program and DLL in it is hardened (ASLR
with high-entropy addresses, DEP) and finds each DLL it imports either beside it or in Windows
itself; the exe is a windowed program carrying its icon, its version and a manifest asking for
per-monitor DPI awareness.

Usage: check_packages.py CMAKE BUILD_DIR VERSION OBJDUMP DIGIT_NAMES_FILE
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

CMAKE = BUILD = VERSION = OBJDUMP = None
DIGIT_NAMES = ()

# What Windows itself provides (the API sets resolve to these).
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "d3d9.dll", "d3d11.dll", "d3d12.dll", "dwmapi.dll", "dwrite.dll",
    "dxgi.dll",
    "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ole32.dll",
    "oleaut32.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll",
    "mpr.dll", "authz.dll", "rpcrt4.dll", "bcrypt.dll", "crypt32.dll", "ntdll.dll",
}
EXPECTED = (
    "novantara.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
    "imageformats/qico.dll", "libgcc_s_seh-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll",
    "qt.conf", "translations/qtbase_it.qm", "fonts/DejaVuSerif.ttf", "LICENSE.txt",
)

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(path):
    """{type id: [data of each resource of that type]} from a PE file's resource section."""
    with open(path, "rb") as f:
        pe = f.read()
    header = struct.unpack_from("<I", pe, 0x3C)[0]
    sections = struct.unpack_from("<H", pe, header + 6)[0]
    optional = struct.unpack_from("<H", pe, header + 20)[0]
    # PE32+: the resource directory is data directory 2.
    rsrc_rva = struct.unpack_from("<I", pe, header + 24 + 112 + 2 * 8)[0]
    table = header + 24 + optional
    for i in range(sections):
        _, vsize, va, rawsize, raw = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        if va <= rsrc_rva < va + max(vsize, rawsize):
            base = raw + (rsrc_rva - va)
            delta = va - raw
            break
    else:
        return {}

    def entries(at):
        named, numbered = struct.unpack_from("<HH", pe, base + at + 12)
        for k in range(named + numbered):
            ident, offset = struct.unpack_from("<II", pe, base + at + 16 + 8 * k)
            yield ident, offset

    found = {}
    for kind, offset in entries(0):
        for _, name_offset in entries(offset & 0x7FFFFFFF):
            for _, lang_offset in entries(name_offset & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", pe, base + lang_offset)
                found.setdefault(kind, []).append(pe[rva - delta:rva - delta + size])
    return found


WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run([CMAKE, "--build", BUILD, "--target", "windows-packages"], check=True)
        cls.installer = os.path.join(BUILD, f"novantara-{VERSION}-win64-setup.exe")
        cls.zip = os.path.join(BUILD, f"novantara-{VERSION}-win64.zip")
        cls.tmp = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(cls.zip) as z:
            z.extractall(cls.tmp.name)
        cls.top = os.path.join(cls.tmp.name, f"Novantara-{VERSION}")
        cls.files = sorted(os.path.relpath(os.path.join(d, f), cls.top)
                           for d, _, fs in os.walk(cls.top) for f in fs)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def objdump(self, path):
        return subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True,
                              text=True).stdout

    def test_zip_holds_the_program_and_what_it_loads(self):
        pictures = [f"immagini/{name}{scale}.jpg" for name in DIGIT_NAMES
                    for scale in ("", "@2x", "@3x")]
        self.assertEqual(len(pictures), 30)
        missing = [f for f in EXPECTED + tuple(pictures) if f not in self.files]
        self.assertEqual(missing, [], "not in the zip")
        # Nothing of the Linux install (menu entries, hicolor icons, manual pages) comes along.
        stray = [f for f in self.files
                 if not re.fullmatch(r"[^/]+\.(exe|dll)|qt\.conf|LICENSE\.txt|"
                                     r"(platforms|imageformats)/[^/]+\.dll|translations/[^/]+\.qm|"
                                     r"fonts/[^/]+\.ttf|immagini/[^/]+\.jpg|licenze/[^/]+", f)]
        self.assertEqual(stray, [], "files the Windows program has no use for")
        with zipfile.ZipFile(self.zip) as z:
            tops = {n.split("/")[0] for n in z.namelist()}
        self.assertEqual(tops, {f"Novantara-{VERSION}"}, "the zip unpacks into one folder")

    def test_installer_ships_the_same_files(self):
        # The generated list the installer was made from, against the zip.
        with open(os.path.join(BUILD, "packaging", "windows", "files.nsh"),
                  encoding="utf-8") as f:
            listed = sorted(re.sub(r".*/Novantara-[^/]+/", "", m)
                            for m in re.findall(r'^File "(.*)"$', f.read(), re.M))
        self.assertEqual(listed, self.files)
        self.assertIn("PE32+ executable", subprocess.run(
            ["file", self.installer], capture_output=True, text=True).stdout,
            "the installer is not a 64-bit program")

    def test_every_binary_is_hardened_and_finds_its_dlls(self):
        shipped = {os.path.basename(f).lower() for f in self.files}
        binaries = [f for f in self.files if f.endswith((".exe", ".dll"))]
        self.assertGreaterEqual(len(binaries), 9)
        for f in binaries:
            with self.subTest(binary=f):
                dump = self.objdump(os.path.join(self.top, f))
                for flag in ("HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT"):
                    self.assertRegex(dump, rf"\n\s+{flag}\n", f"{f} lacks {flag}")
                imports = {n.lower() for n in re.findall(r"DLL Name: (\S+)", dump)}
                unknown = sorted(n for n in imports - shipped - SYSTEM_DLLS
                                 if not n.startswith(("api-ms-win-", "ext-ms-win-")))
                self.assertEqual(unknown, [], f"{f} imports DLLs that are neither shipped "
                                              "nor Windows' own")

    def test_exe_is_a_windowed_program_with_icon_version_and_manifest(self):
        exe = os.path.join(self.top, "novantara.exe")
        self.assertIn("(Windows GUI)", self.objdump(exe), "a console would open with it")
        found = resources(exe)
        (group,) = found[RT_GROUP_ICON]
        count = struct.unpack_from("<H", group, 4)[0]
        sides = {group[6 + 14 * i] or 256 for i in range(count)}
        # Explorer's small, medium, large and extra-large views.
        self.assertTrue({16, 32, 48, 256} <= sides, f"icon sizes {sorted(sides)}")
        self.assertEqual(len(found[RT_ICON]), count, "icon images missing")
        (version,) = found[RT_VERSION]
        # VS_FIXEDFILEINFO follows the UTF-16 key "VS_VERSION_INFO" and its signature.
        fixed = version.index(struct.pack("<I", 0xFEEF04BD))
        ms, ls = struct.unpack_from("<II", version, fixed + 8)
        major, minor, patch = (int(p) for p in VERSION.split("."))
        self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16), (major, minor, patch))
        self.assertIn(f"{VERSION}".encode("utf-16-le"), version, "no version text")
        (manifest,) = found[RT_MANIFEST]
        text = manifest.decode("utf-8")
        self.assertIn(">PerMonitorV2", text)
        self.assertIn(">true/pm<", text)
        # Windows 10 and later only, in the header as in the manifest.
        self.assertEqual(re.findall(r'supportedOS Id="([^"]+)"', text), [WINDOWS_10])
        dump = self.objdump(exe)
        self.assertRegex(dump, r"MajorSubsystemVersion\s+10\n")
        self.assertRegex(dump, r"MajorOSystemVersion\s+10\n")

    def test_installer_manifest_says_what_is_true(self):
        (manifest,) = resources(self.installer)[RT_MANIFEST]
        text = manifest.decode("utf-8")
        self.assertEqual(re.findall(r'supportedOS Id="([^"]+)"', text), [WINDOWS_10],
                         "the installer claims Windows versions it refuses")
        self.assertRegex(text, r"<dpiAware[^>]*>true<", "the installer is blurred when scaled")
        self.assertIn("PerMonitorV2", text)
        self.assertIn('level="requireAdministrator"', text)


def main():
    global CMAKE, BUILD, VERSION, OBJDUMP, DIGIT_NAMES
    CMAKE, BUILD, VERSION, OBJDUMP, names = sys.argv[1:6]
    with open(names, encoding="utf-8") as f:
        DIGIT_NAMES = tuple(line.strip() for line in f if line.strip() and line[0] != "#")
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)


if __name__ == "__main__":
    main()
