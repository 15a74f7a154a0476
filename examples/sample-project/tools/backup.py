"""Backs up, lists and restores the game's memory card (the saves in the game's data folder).

backup.py --game ID create | list | restore NAME
"""

import argparse
import datetime
import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _sample  # noqa: E402


def folders(game_id):
    data = _sample.data_dir(game_id)
    return os.path.join(data, "saves"), os.path.join(data, "backups")


def save_files(saves):
    out = []
    for folder, _dirs, files in os.walk(saves):
        for name in sorted(files):
            out.append(os.path.join(folder, name))
    return out


def make_backup(game_id, label=""):
    saves, backups = folders(game_id)
    os.makedirs(backups, exist_ok=True)
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H-%M-%S")
    name = "%s %s%s" % (game_id.upper(), stamp, label)
    path = os.path.join(backups, name + ".zip")
    files = save_files(saves)
    temp = path + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED) as z:
        for i, f in enumerate(files):
            z.write(f, os.path.relpath(f, saves))
            _sample.progress(i + 1, len(files), note=os.path.basename(f))
    os.replace(temp, path)
    return path


def listing(game_id):
    saves, backups = folders(game_id)
    save_list = []
    for slot in range(1, 9):
        card = os.path.join(saves, "slot%d.sav" % slot)
        if not os.path.isfile(card):
            continue
        shot = os.path.join(saves, "slot%d.png" % slot)
        has_shot = os.path.isfile(shot)
        save_list.append({"slot": slot, "name": _sample.read_text(card).split("\n")[0].strip(),
                          "time": int(os.path.getmtime(card)),
                          "shot": shot if has_shot else "",
                          "shot_time": int(os.path.getmtime(shot)) if has_shot else 0})
    backup_list = []
    if os.path.isdir(backups):
        for name in sorted(os.listdir(backups), reverse=True):
            if not name.endswith(".zip"):
                continue
            try:
                with zipfile.ZipFile(os.path.join(backups, name)) as z:
                    count = len([n for n in z.namelist() if n.endswith(".sav")])
            except (OSError, zipfile.BadZipFile):
                count = -1
            text = "damaged" if count < 0 else "%d saved game%s" % (count, "" if count == 1 else "s")
            backup_list.append({"name": name[:-4], "saves": text})
    return save_list, backup_list


def main():
    parser = argparse.ArgumentParser(description="Memory-card backups.")
    parser.add_argument("--game", required=True)
    parser.add_argument("command", choices=["create", "list", "restore"])
    parser.add_argument("name", nargs="?", default="")
    args = parser.parse_args()
    _sample.begin("backup.py")
    _sample.check_game(args.game)
    saves, backups = folders(args.game)

    if args.command == "list":
        save_list, backup_list = listing(args.game)
        _sample.result(saves=save_list, backups=backup_list, folder=_sample.data_dir(args.game))
    elif args.command == "create":
        _sample.stage("backup", "Backing up the memory card")
        path = make_backup(args.game)
        _sample.result(path=path)
    else:
        source = os.path.join(backups, args.name + ".zip")
        if not args.name or os.sep in args.name or "/" in args.name or not os.path.isfile(source):
            _sample.fail("python_failed", "There is no backup named %r" % args.name)
        _sample.stage("restore", "Restoring the memory card")
        safety = make_backup(args.game, " before restore")
        with zipfile.ZipFile(source) as z:
            for member in z.namelist():
                target = os.path.normpath(os.path.join(saves, member))
                if not target.startswith(os.path.normpath(saves) + os.sep):
                    continue  # a name that would leave the saves folder
                _sample.write_whole(target, z.read(member))
        time.sleep(_sample.delay())
        _sample.result(restored=args.name, safety=safety)
    return 0


if __name__ == "__main__":
    sys.exit(main())
