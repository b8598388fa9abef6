"""The databases' records as the zone server writes them, for the tests that drive the built
programs from Python: little-endian fields at their offsets, the rest zero."""

import struct


def pilot(user_id, squad_id, name, created=0, seen=0):
    record = bytearray(196)
    struct.pack_into("<I", record, 0, user_id)
    record[4:4 + len(name)] = name
    struct.pack_into("<I", record, 164, squad_id)
    struct.pack_into("<II", record, 184, seen, created)
    return bytes(record)


def squad(squad_id, name):
    record = bytearray(72)
    struct.pack_into("<I", record, 0, squad_id)
    record[4:4 + len(name)] = name
    return bytes(record)


def score(number, score_id, user_id, kills, deaths, kill_points, flag_points):
    record = bytearray(28)
    struct.pack_into("<III", record, 0, number, score_id, user_id)
    struct.pack_into("<HH", record, 14, kills, deaths)
    struct.pack_into("<II", record, 20, kill_points, flag_points)
    return bytes(record)
