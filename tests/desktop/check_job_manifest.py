#!/usr/bin/env python3
"""The Kubernetes Indexed Job of docs/at-scale/job.yaml: it parses, is an
Indexed Job whose slices match its completions, and its pods' script, run
here once per index with this build's pexor-ico, makes every picture's icon
in exactly one slice.
    check_job_manifest.py <source-dir> <build-dir>
Exits 77 (skipped) without python3-yaml."""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    print("python3-yaml is not installed")
    sys.exit(77)

source, build = sys.argv[1], sys.argv[2]
with open(os.path.join(source, "docs/at-scale/job.yaml")) as f:
    job = yaml.safe_load(f)


def fail(message):
    print(message)
    sys.exit(1)


if job.get("kind") != "Job" or job.get("apiVersion") != "batch/v1":
    fail("not a batch/v1 Job")
spec = job["spec"]
if spec.get("completionMode") != "Indexed":
    fail("not an Indexed Job")
container = spec["template"]["spec"]["containers"][0]
env = {e["name"]: e["value"] for e in container["env"]}
slices = int(env["SLICES"])
if slices != spec["completions"]:
    fail(f"SLICES {slices} but {spec['completions']} completions")
script = container["args"][0]

pictures = os.path.join(source, "tests/data/pictures")
names = {
    "a.png": "png/pngsuite/basn0g08.png",
    "b.jpg": "jpeg/pillow/hopper_gray.jpg",
    "c.gif": "gif/pillow/hopper.gif",
    "d.png": "png/pngsuite/basn2c08.png",
    "e.bmp": "bmpsuite/g/rgb24.bmp",
}
with tempfile.TemporaryDirectory() as scratch:
    folder = os.path.join(scratch, "pictures")
    os.mkdir(folder)
    for name, relative in names.items():
        shutil.copy(os.path.join(pictures, relative), os.path.join(folder, name))
    bin_dir = os.path.join(scratch, "bin")
    os.mkdir(bin_dir)
    os.symlink(os.path.join(build, "pexor-ico"), os.path.join(bin_dir, "pexor-ico"))
    made = []
    for index in range(slices):
        icons = os.path.join(scratch, f"icons-{index}")
        run_env = dict(os.environ, SLICES=str(slices), PICTURES=folder, ICONS=icons,
                       JOB_COMPLETION_INDEX=str(index),
                       PATH=bin_dir + os.pathsep + os.environ["PATH"])
        subprocess.run(["/bin/bash", "-c", script], env=run_env, check=True)
        made += sorted(os.listdir(icons))
    expected = sorted(os.path.splitext(n)[0] + ".ico" for n in names)
    if sorted(made) != expected:
        fail(f"the slices made {made}, not each of {expected} once")
    # The first slice is the 1st and 5th picture by name.
    if sorted(os.listdir(os.path.join(scratch, "icons-0"))) != ["a.ico", "e.ico"]:
        fail("slice 0 is not every SLICES-th picture from the first")
print("the Indexed Job's slices make every icon once")
