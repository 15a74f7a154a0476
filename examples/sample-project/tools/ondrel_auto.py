"""Makes the Ondrel packs: what each city borrows from the other game's disc. The sample writes
a small pack file per pack into the build folder's "packs" folder and keeps packs that were
made from the same image.

ondrel_auto.py --for tmo|aro|ondrel [--tmo-iso IMAGE] [--aro-iso IMAGE] [--only NAME] [--force]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402
import recompile  # noqa: E402

# pack name, title, the game it is for, the game whose disc it is made from
PACKS = [("swim", "the swim animations", "tmo", "aro"),
         ("cars", "the Sollara cars", "tmo", "aro"),
         ("music", "the Tesmire radio", "aro", "tmo")]


def main():
    parser = argparse.ArgumentParser(description="Ondrel packs.")
    parser.add_argument("--for", dest="target", required=True, choices=["tmo", "aro", "ondrel"])
    parser.add_argument("--tmo-iso", default="")
    parser.add_argument("--aro-iso", default="")
    parser.add_argument("--only", default="")
    parser.add_argument("--force", action="store_true")
    args = parser.parse_args()
    _sample.begin("ondrel_auto.py")
    images = {"tmo": args.tmo_iso, "aro": args.aro_iso}
    folder = os.path.join(_sample.build_folder(), "packs")
    built, current, failed = [], [], []

    wanted = [p for p in PACKS if (args.target == "ondrel" or p[2] == args.target)
              and (not args.only or p[0] == args.only)]
    for i, (name, title, _for_game, from_game) in enumerate(wanted):
        image = images[from_game]
        if not image:
            continue  # that disc is not known: nothing to make from it
        pack = {"name": name, "title": title}
        if not os.path.isfile(image):
            failed.append(dict(pack, message="the disc image is gone: " + image))
            continue
        path = os.path.join(folder, name + ".pack")
        image_id = recompile.image_id(image)
        try:
            made_from = json.loads(_sample.read_text(path) or "{}").get("image")
        except (ValueError, AttributeError):
            made_from = None  # a damaged pack is made again
        if not args.force and made_from == image_id:
            current.append(pack)
            continue
        _sample.stage(name, "Making " + title)
        for step in range(5):
            _sample.work()
            _sample.progress(step + 1, 5, note=title)
        _sample.write_whole(path, json.dumps({"image": image_id, "pack": name}))
        built.append(pack)
    _sample.result(built=built, current=current, failed=failed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
