#!/usr/bin/env python3
"""Feeds a skyferry executable bad outside input and counts what it does.

  tools/bad_inputs.py build/release/app/skyferry [--per-format N] [--seed S]

For each format (scene file, script, build list, command line) it makes the
classes of bad input that once crashed the game (a value of the wrong type,
numbers beyond a double or an int, nesting tens of thousands deep, a folder
where a file belongs) and N random mutations of a good file, runs the game
headless on each and sorts the outcome:

  crash        a signal, or a sanitizer's report
  hang         still running after the time limit
  clear error  status 1 or 2 with one error line that names the file
  accepted     status 0

Prints one table row per format. The game's own files are never touched:
everything lives in a temporary folder.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BAD_VALUES = [5, -1, 1e19, 3000000000, 18446744073709551615, 1e39, -1e39, "x", "", True, None, [], {},
              [1, 2], {"a": 1}, 2.5, 0]


def deep(n, o="[", c="]"):
    return o * n + c * n


def mutate_json(rng, doc):
    """A copy of doc with one node replaced by a bad value or a deep nest."""
    nodes = []

    def walk(v, parent, key):
        nodes.append((parent, key))
        if isinstance(v, dict):
            for k in list(v):
                walk(v[k], v, k)
        elif isinstance(v, list):
            for i in range(len(v)):
                walk(v[i], v, i)

    doc = json.loads(json.dumps(doc))
    walk(doc, None, None)
    parent, key = rng.choice(nodes[1:] or nodes)
    if parent is None:
        return doc
    r = rng.random()
    if r < 0.75:
        parent[key] = rng.choice(BAD_VALUES)
    elif r < 0.9 and isinstance(parent, dict):
        parent[rng.choice(["name", "type", "do", "target", "value", "children", "components", "at", "seconds",
                           "text", "status", "component", "field", "arg", "layer"])] = rng.choice(BAD_VALUES)
    else:
        parent[key] = json.loads(deep(rng.randint(200, 400)))
    return doc


def text_mutation(rng, text):
    """Raw damage: numbers past a double, deep nests, cut short, bytes flipped."""
    r = rng.random()
    if r < 0.3:
        i = rng.randrange(len(text))
        return text[:i] + rng.choice(["1e400", "-1e400", deep(30000), "\"\\ud800\"", "\x00", "]]]", "{{{"]) + text[i:]
    if r < 0.5:
        return text[: rng.randrange(len(text))]
    b = bytearray(text.encode())
    for _ in range(rng.randint(1, 8)):
        b[rng.randrange(len(b))] = rng.randrange(256)
    return b.decode("latin-1")


class Runner:
    def __init__(self, exe, work, timeout, show=False):
        self.exe, self.work, self.timeout, self.show = exe, work, timeout, show

    def run(self, args, label):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        try:
            p = subprocess.run([self.exe] + args, capture_output=True, timeout=self.timeout, env=env,
                               cwd=self.work)
        except subprocess.TimeoutExpired:
            return "hang"
        out = (p.stdout + p.stderr).decode("utf-8", "replace")
        if p.returncode < 0 or p.returncode >= 128 or "Sanitizer" in out or "runtime error" in out:
            return "crash"
        if p.returncode == 0:
            return "accepted"
        errors = [l for l in out.splitlines() if l.startswith("skyferry: ") or (label and label in l) or
                  (not label and ".json: " in l)]
        if p.returncode in (1, 2) and len(errors) == 1 and (not label or label in errors[0]):
            return "clear error"
        if self.show:
            print("unclear (status %d) for %s:\n  %s" % (p.returncode, " ".join(args), "\n  ".join(out.splitlines()[-4:])))
        return "unclear error (status %d)" % p.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--per-format", type=int, default=150)
    ap.add_argument("--seed", type=int, default=16)
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--show", action="store_true", help="print what an unclear error said")
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="the content the executable was built for")
    args = ap.parse_args()
    exe = os.path.abspath(args.exe)
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="skyferry-bad-inputs-")
    content = os.path.join(work, "content")
    shutil.copytree(args.content, content)
    runner = Runner(exe, work, args.timeout, args.show)
    base = ["--headless", "--prefs", ":memory:", "--content", content, "--seconds", "2"]
    results = {}

    def count(fmt, outcome):
        results.setdefault(fmt, {}).setdefault(outcome, 0)
        results[fmt][outcome] += 1

    # Scene files: the test stand, damaged.
    stand = json.load(open(os.path.join(content, "scenes", "TestStand.json")))
    stand_text = open(os.path.join(content, "scenes", "TestStand.json")).read()
    scene_path = os.path.join(content, "scenes", "Bad.json")
    crafted = [json.dumps({"objects": [{"name": 7}]}),
               '{"objects": [{"name": "A", "position": [1e400, 0, 0]}]}',
               '{"objects": [' + '{"name": "A", "children": [' * 30000 + "]}" * 30000 + "]}",
               '{"objects": [{"name": "A", "components": [{"type": "Text", "text": ' + deep(30000) + "}]}]}",
               '{"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 1e19}]}]}',
               '{"objects": [{"name": "A", "layer": 18446744073709551615}]}']
    scenes = crafted + [json.dumps(mutate_json(rng, stand)) if i % 2 else text_mutation(rng, stand_text)
                        for i in range(args.per_format)]
    for text in scenes:
        with open(scene_path, "w", encoding="latin-1", errors="replace") as f:
            f.write(text)
        count("scene file", runner.run(base + ["--scene", "Bad"], "Bad.json"))

    # Scripts against the test stand.
    script = json.load(open(os.path.join(content, "scripts", "teststand.json")))
    script += [{"do": "log", "text": "x"}, {"do": "quit", "status": 0}, {"do": "setActive", "target": "Runway", "value": True},
               {"do": "timeScale", "value": 1}, {"do": "wait", "seconds": 0.1}]
    script_path = os.path.join(work, "bad-script.json")
    crafted = ['[{"do": "log", "text": 5}]', '[{"do": "quit", "status": "x"}]', '[{"do": "quit", "status": 1e19}]',
               '[{"do": "setActive", "target": "Runway", "value": "no"}]',
               '[{"do": "call", "target": "Runway", "component": 3, "call": "x"}]',
               '[{"do": "setField", "target": "Runway", "field": 9, "value": 1}]',
               '[{"do": "call", "target": "Airframe", "call": "Report", "arg": ' + deep(50000) + "}]",
               '[{"at": 1e400, "do": "log"}]', None]
    scripts = crafted + [json.dumps(mutate_json(rng, script)) if i % 2 else text_mutation(rng, json.dumps(script))
                         for i in range(args.per_format)]
    for text in scripts:
        path = script_path
        if text is None:  # a folder where the script belongs
            path = os.path.join(work, "a-folder")
            os.makedirs(path, exist_ok=True)
        else:
            with open(script_path, "w", encoding="latin-1", errors="replace") as f:
                f.write(text)
        count("script", runner.run(base + ["--scene", "TestStand", "--script", path], os.path.basename(path)))

    # The build list.
    lists_dir = os.path.join(work, "lists")
    good = ["Start", "TestStand"]
    crafted = ['["Start", 5]', "[" * 50000 + "]" * 50000, '["Start", 1e400]', "{}", None]
    lists = crafted + [json.dumps(mutate_json(rng, good)) if i % 2 else text_mutation(rng, json.dumps(good))
                       for i in range(args.per_format)]
    for n, text in enumerate(lists):
        d = os.path.join(lists_dir, str(n))
        shutil.copytree(os.path.join(content, "scenes"), os.path.join(d, "scenes"))
        target = os.path.join(d, "build-list.json")
        if text is None:
            os.makedirs(target)
        else:
            with open(target, "w", encoding="latin-1", errors="replace") as f:
                f.write(text)
        # A list naming no scene that exists is refused by the scene's name, not the file's.
        count("build list", runner.run(["--headless", "--prefs", ":memory:", "--content", d, "--seconds", "1"], ""))
        shutil.rmtree(d)

    # The command line.
    options = ["--seconds", "--frame-dt", "--seed", "--at", "--scene", "--script"]
    numbers = ["1e19", "1e400", "-1", "0", "1e-300", "0x10", " 5", "5 ", "inf", "nan", "4294967296", "1.5", "2", "+3",
               "1e308", "", "--headless"]
    cases = [["--seconds", "1e19"], ["--frame-dt", "1e-300"], ["--seconds", "0x10"], ["--seconds", " 5"]]
    for _ in range(args.per_format):
        args_ = []
        for _ in range(rng.randint(1, 3)):
            args_ += [rng.choice(options), rng.choice(numbers)]
        cases.append(args_)
    for c in cases:
        # Whatever parses runs a tenth of a second of the plain scene at most.
        a = ["--headless", "--prefs", ":memory:", "--content", os.path.join(ROOT, "tests", "e2e", "fixtures", "content")]
        count("command line", runner.run(a + c, ""))

    shutil.rmtree(work, ignore_errors=True)
    kinds = ["crash", "hang", "clear error", "accepted"]
    others = sorted({k for r in results.values() for k in r if k not in kinds})
    print("%-14s %6s " % ("format", "inputs") + " ".join("%12s" % k for k in kinds + others))
    for fmt, r in results.items():
        print("%-14s %6d " % (fmt, sum(r.values())) + " ".join("%12d" % r.get(k, 0) for k in kinds + others))


if __name__ == "__main__":
    sys.exit(main())
