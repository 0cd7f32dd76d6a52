#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: real sessions and real replies, so that short runs start
from what the line carries rather than from nothing. Run it after a change of what the
session fuzzer reads from its input; the files are kept in the repository.

The session fuzzer takes its integers from the end of its input: a seed is the list of
values in the order they are taken, written back to front. The far end takes one value per
request (0: the correct answer, no action of the user); the user one per action."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The far end's block: its size is (first value + 45) % 71.
SIZES = {0: 26, 5: 31, 45: 0, 50: 5, 70: 25}
SEED, CONTRAST, ATTR = 7, 0, 0x5A  # contrast (0 + 32) % 71 = 32
READ_CHUNK = 30
# The user's actions, as the fuzzer numbers them.
TYPE, SLIDE, READ, WRITE, PULL_CABLE = 1, 4, 5, 6, 9
MODES = 8  # kinds of answer; value // MODES - 1 is an action taken during the wait


def init_requests(size):
    # probe, loader, check byte, info, speed, block info, its chunks, the live command
    chunks = max(1, -(-size // READ_CHUNK))
    return 6 + chunks + (1 if size > 0 else 0)


def session(size, after):
    taken = [SIZES[size], SEED] + ([CONTRAST] if size > 0 else []) + [ATTR]
    taken += [0] * init_requests(size)
    return bytes(reversed(taken + after))


SCENARIOS = {
    "boot": [],
    "read": [READ],
    # 42 typed (a number, then its value), its live command answered, then Write.
    "write": [TYPE, 1, 42, 0, WRITE],
    "slide": [SLIDE, 20],
    "typing": [TYPE, 1, 17, 0, TYPE, 1, 63],
    # A read whose block info is answered, and the cable pulled as the read goes on.
    "pulled-cable": [READ, (PULL_CABLE + 1) * MODES],
}


def checked(payload):
    frame = bytes([0x14, len(payload) + 1, 0x14 ^ (len(payload) + 1)]) + payload
    x = 0
    for b in frame:
        x ^= b
    return frame + bytes([x])


REPLIES = {
    "info": bytes.fromhex("02 05 07 14 56 4D 01 AA"),
    "speed": bytes.fromhex("01 0A 0B CC") + b"115200" + bytes.fromhex("0D D2 2B"),
    "contrast": bytes.fromhex("05 01 04 10"),
    "block-info": checked(bytes.fromhex("15 2D 00 00")),
    "chunk": checked(bytes([0x14]) + bytes(range(0x20, 0x20 + 30))),
    "echo": checked(bytes.fromhex("11 8F 13")),
    "busy": checked(bytes.fromhex("50 8F 13")),
    "end-of-read": checked(bytes.fromhex("32 8F 13")),
    "bad-check": bytes.fromhex("14 04 11 15 2D 00 00 38"),
}


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


for size in SIZES:
    for name, after in SCENARIOS.items():
        write("session", f"{name}-{size}", session(size, after))
for name, data in REPLIES.items():
    write("reply_assembler", name, data)
