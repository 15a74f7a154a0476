"""The layer check finds each kind of breach in a small tree, and passes the real one."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).parent
CHECK = HERE / "check_layers.py"


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                          text=True)


class LayerCheck(unittest.TestCase):
    def assert_breaches(self, cases):
        """cases: {file name: (its text, what the check must say of it)}, one tree each."""
        for name, (text, expected) in cases.items():
            with self.subTest(name=name), tempfile.TemporaryDirectory() as root:
                path = pathlib.Path(root, name)
                path.parent.mkdir(parents=True)
                path.write_text(text)
                result = run(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)

    def test_breaches_are_reported(self):
        cases = {
            "platform/renderer.cpp": ('#include "ui/draw.h"\n', "a layer above platform/"),
            "gamedata/x.cpp": ('#include "launcher/app.h"\n', "a layer above gamedata/"),
            "ui/y.cpp": ('#include "gamedata/iso_image.h"\n', "a sibling layer of ui/"),
            "launcher/z.cpp": ("#ifdef _WIN32\n#endif\n", "tests _WIN32"),
            "screens/w.cpp": ("#include <Windows.h>\n", "a Windows header"),
        }
        self.assert_breaches(cases)

    def test_a_higher_layers_namespace_is_reported(self):
        cases = {
            "ui/palette.h": ("namespace screens {\nextern float sceneAccent;\n}\n",
                             "opens namespace screens, of screens/, a layer above ui/"),
            "platform/shading.h": ("namespace ui::shading {\nstruct Float2;\n}\n",
                                   "opens namespace ui, of ui/, a layer above platform/"),
            "platform/stacks.h": ("namespace draw {\nstruct Stacks;\n}\n",
                                  "opens namespace draw, of ui/"),
            "ui/palette.cpp": ("#include <cmath>\nfloat screens::sceneAccent = 0;\n",
                               "defines into namespace screens"),
            "ui/cards.cpp": ("void launcher::App::tick(double now) {\n}\n",
                             "defines into namespace launcher"),
            "gamedata/x.cpp": ("namespace launcher {\nnamespace ui {\n}\n}\nnamespace ui {\n}\n",
                               "opens namespace ui, of ui/, a layer beside gamedata/"),
            "launcher/y.h": ("namespace screens {\nstruct State;\n}\n", "a layer above launcher/"),
        }
        self.assert_breaches(cases)

    def test_a_file_names_its_sections(self):
        body = "\n".join(["int x;"] * 450)
        cases = {
            "// Index: State / Drawing.\n//~ State\n" + body + "\n//~ Drawing\n": None,
            "// A module.\n" + body: "without section banners",
            "// A module.\n//~ State\n" + body: "without an opening index",
            "// Index: Drawing / State.\n//~ State\n" + body + "\n//~ Drawing\n":
                "'drawing' in order",
            # A short file needs no banners, but one that has them opens with their index.
            "// A module.\nint x;\n": None,
            "// A module.\n//~ State\nint x;\n": "without an opening index",
            "// Index: State.\n//~ State\nint x;\n//~ Drawing\n": "'drawing' in order",
        }
        for text, expected in cases.items():
            with self.subTest(expected=expected), tempfile.TemporaryDirectory() as root:
                path = pathlib.Path(root, "ui", "long.cpp")
                path.parent.mkdir(parents=True)
                path.write_text(text)
                result = run(root)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(expected, result.stdout)

    def test_allowed_includes_pass(self):
        with tempfile.TemporaryDirectory() as root:
            for name, text in {
                "run/main.cpp": '#include "screens/root.h"\n#include "platform/window.h"\n',
                "platform/win32/winmain.cpp": '#include <windows.h>\n#include "run/main.h"\n',
                "platform/win32/window.cpp": "#ifdef _WIN32\n#endif\n",
                # The placements below their namespace's layer, and lower namespaces used above.
                "platform/draw_instance.h": "namespace draw {\nstruct Instance;\n}\n",
                "platform/glyph_atlas.h": "namespace ui {\nstruct GlyphAtlas;\n}\n",
                "base/json.h": "namespace launcher {\nstruct Json;\n}\n",
                "base/png.cpp": "bool launcher::decodePng() {\n    return false;\n}\n",
                "gamedata/iso_image.h": "namespace launcher {\nstruct IsoImage;\n}\n",
                "screens/home.h": "namespace launcher {\nstruct App;\n}\nnamespace screens {\n}\n",
                "run/frame_driver.cpp": "namespace launcher {\nvoid frame(screens::State& s);\n}\n",
                # Uses, aliases, comments and text are not openings.
                "ui/fonts.cpp": ("namespace fs = std::filesystem;\n// namespace screens {\n"
                                 "/* namespace launcher { */\n"
                                 "const char* t = \"namespace screens {\";\n"
                                 "launcher::Json value;\nstatic ui::Rect box = screens::area();\n"
                                 "const long n = 2'000;\n"),
            }.items():
                path = pathlib.Path(root, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            self.assertEqual(run(root).returncode, 0)

    def test_the_project_keeps_its_layers(self):
        result = run(HERE.parents[1])
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
