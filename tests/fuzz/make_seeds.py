#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into corpus/<target>/seed-*.

The seeds are small valid files and frames, and scenarios in the input layout each target reads
(see the comment at the top of its source and fuzz_peer.h). Regression inputs (regression-*) are
kept beside them by hand and never touched here. Run it again after changing a layout.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def rtu(body):
    crc = crc16(body)
    return bytes(body) + bytes([crc & 0xFF, crc >> 8])


def ascii_frame(body):
    lrc = (0x100 - (sum(body) & 0xFF)) & 0xFF
    return b":" + bytes(body).hex().upper().encode() + b"%02X" % lrc + b"\r\n"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(bytes(data))


def u16(w):
    return struct.pack(">H", w & 0xFFFF)


# --- answers of the fuzz peer --------------------------------------------------------------
def whole(answer, delay=5):
    """An answer in one chunk, arriving after delay ms."""
    return answer + bytes([0, delay])


def in_pieces(answer, cuts, delays):
    """An answer in len(cuts) + 1 chunks: cut lengths minus one, a delay for each."""
    out = answer + bytes([len(cuts)])
    for i, d in enumerate(delays):
        out += bytes([d])
        if i < len(cuts):
            out += bytes([cuts[i] - 1])
    return out


def words(*ws):
    return bytes([3, len(ws)]) + b"".join(u16(w) for w in ws)


def fill(word):
    return bytes([6]) + u16(word)


ECHO = bytes([4])
SILENCE = bytes([0])


def exception(code):
    return bytes([5, code])


RUN = bytes([0])


# --- monitor --------------------------------------------------------------------------------
def monitor_seeds():
    rtu9600, ascii9600 = 0x01 | (2 << 1), 0x00 | (2 << 1)
    addresses = bytes([0, 1, 2, 3])  # 1..4

    def polls(n, word=0x0081):
        return (RUN + whole(fill(word))) * n

    # Model code 6 in RTU: identified, polled, then its parameters uploaded.
    s = bytes([rtu9600]) + addresses + bytes([0x01]) + whole(words(2, 6, 0))
    s += polls(40) + bytes([10, 1]) + polls(140)
    write("monitor_reply", "rtu-model6-upload", s)
    # Model code 0 in ASCII (it refuses the identification), a write with the unlock first.
    s = bytes([ascii9600 | 0x10]) + addresses + bytes([0x01]) + whole(exception(1))
    s += polls(30, 0x0001) + bytes([10, 0]) + u16(0x4701) + u16(250) + bytes([1]) + RUN
    s += whole(ECHO) + RUN + whole(ECHO) + polls(20, 0x0001)
    write("monitor_reply", "ascii-model0-write", s)
    # Two controllers, model codes 1 and 2, in RTU at 19200; the second selected; a menu read.
    s = bytes([0x01 | (3 << 1)]) + addresses + bytes([0x03]) + whole(words(2, 1, 0))
    s += RUN + whole(words(2, 2, 0)) + polls(30, 0x0040) + bytes([12, 1]) + polls(10)
    s += bytes([10, 3]) + polls(200, 0x0001)
    write("monitor_reply", "rtu-two-menu-read", s)
    # Model code 6 in ASCII: a ramp/soak read, replies in pieces.
    s = bytes([ascii9600]) + addresses + bytes([0x01]) + whole(words(2, 6, 0))
    s += polls(30) + bytes([10, 2, 1])
    s += (RUN + in_pieces(fill(0x0102), [5, 9], [3, 2, 1])) * 100
    write("monitor_reply", "ascii-model6-rampsoak-read", s)
    # Silence, an exception, a wrong address and noise: errors counted, the slot dropped.
    s = bytes([rtu9600]) + addresses + bytes([0x01]) + whole(words(2, 6, 0))
    s += RUN + whole(exception(2)) + RUN + SILENCE + RUN + whole(bytes([7, 9]) + u16(1))
    s += RUN + whole(bytes([1, 6, 1, 3, 0xFF, 0, 0x41])) + RUN + SILENCE + RUN + SILENCE
    write("monitor_reply", "rtu-errors", s)


# --- recorder -------------------------------------------------------------------------------
def recorder_seeds():
    slots = bytes([1, 0, 3] + [0] * 7)
    s = bytes([0x01 | (2 << 1), 0]) + slots + whole(fill(0x00FA))
    s += (RUN + whole(fill(0x00FB))) * 30
    write("recorder_reply", "rtu-two-slots", s)
    s = bytes([0x00 | (2 << 1), 1]) + slots + whole(fill(0x0101))
    s += (RUN + in_pieces(fill(0xFF38), [4], [2, 3])) * 20 + (RUN + SILENCE) * 8
    write("recorder_reply", "ascii-two-slots-then-silence", s)
    s = bytes([0x01, 0]) + bytes([5] + [0] * 9) + whole(exception(2))
    s += RUN + whole(fill(0x8001)) + RUN + whole(bytes([1, 4, 1, 3, 4, 0, 0])) + RUN + SILENCE
    write("recorder_reply", "rtu-failures", s)


# --- port setup ----------------------------------------------------------------------------
def portsetup_seeds():
    # Search group 1 at 9600, 8 bits, none, 1 stop bit, RTU: a find, silence, a find.
    s = bytes([0, 1, 1, 2, 3, 1, 2]) + whole(fill(0x0100)) + RUN + SILENCE + RUN + whole(fill(2))
    write("portsetup_reply", "search-rtu", s)
    s = bytes([0, 1, 1, 1, 2, 1, 1]) + whole(fill(0x0100)) + (RUN + SILENCE) * 3
    write("portsetup_reply", "search-ascii", s)
    # Change address 1 at combo 0 to address 2 at combo 62, then synchronise and confirm.
    s = bytes([1, 0, 0, 1, 62, 1]) + whole(ECHO) + RUN + whole(ECHO) + RUN + whole(fill(1))
    write("portsetup_reply", "change-sync", s)
    s = bytes([1, 4, 60, 4, 2, 0]) + in_pieces(ECHO, [3], [1, 4]) + RUN + whole(fill(1))
    write("portsetup_reply", "change-rtu", s)


# --- links ----------------------------------------------------------------------------------
def link_seeds():
    def send(function_index, address, reg, count_or_value, extra):
        operand = u16(count_or_value) if function_index == 1 else bytes([count_or_value - 1])
        return bytes([0, function_index, address]) + u16(reg) + operand + extra

    def inject(delay, data):
        return bytes([1, delay, len(data)]) + bytes(data)

    def wait(ms):
        return bytes([4]) + u16(ms)

    read = rtu([1, 3, 4, 0, 0xFA, 0, 0x10])
    for client in range(3):
        setup = client | (2 << 2) | 0x80
        s = bytes([setup]) + send(0, 1, 0x4700, 2, bytes([0]))
        s += inject(3, read[:4]) + inject(6, read[4:]) + wait(500)
        s += send(1, 1, 0x4701, 250, bytes([0])) + inject(4, rtu([1, 6, 0x47, 1, 0, 250]))
        s += wait(500) + inject(1, b"\x00" * 120) + wait(500)
        write("link_bytes", "rtu-client%d" % client, s)
        setup = client | (2 << 2)
        s = bytes([setup]) + send(0, 1, 0x4700, 2, bytes([0]))
        frame = ascii_frame([1, 3, 4, 0, 0xFA, 0, 0x10])
        s += inject(10, frame[:9]) + inject(20, frame[9:]) + wait(2000)
        s += send(2, 1, 0x0012, 3, bytes([8])) + wait(2000)
        write("link_bytes", "ascii-client%d" % client, s)


# --- files ----------------------------------------------------------------------------------
def par_seeds():
    for size, tag, fw in ((256, 65 + 6, 0x0120), (256, 65 + 0, 0x0100), (296, 65 + 6, 0x0250)):
        data = bytearray((i * 7) & 0xFF for i in range(size))
        trailer = [tag, fw >> 8, fw & 0xFF]
        data += bytes(trailer + [sum(trailer) & 0xFF])
        write("par_file", "model%d-%d" % (tag - 65, size), data)


def menu_seeds():
    for name, level, hide in (("levels", lambda i: i % 3, lambda i: i % 2),
                              ("all-shown", lambda i: 0, lambda i: 1)):
        data = bytearray()
        for i in range(93):
            data += bytes([level(i), hide(i)])
        data += bytes([0x55, 0xAA, 0x12, 0x34])
        write("menu_file", name, data)


def table_seeds():
    signature = bytes([0x55, 0xAA, 0x12, 0x34])
    # Model code 6: 256 entries, 16 last steps, loop counts, links, start pattern and step.
    data = bytearray()
    for j in range(256):
        data += u16(250 + j) + u16(30 + j % 60)
    data += bytes([j % 16 for j in range(16)]) + bytes([1] * 16)
    data += bytes([(p + 1) % 18 for p in range(16)]) + bytes([0, 0])
    write("table_file", "model6", data + signature)
    # The other models: 8 last steps, loop counts, links, 64 entries, start pattern.
    data = bytearray(bytes([7] * 8) + bytes([0] * 8) + bytes([(p + 1) % 9 for p in range(8)]))
    for j in range(64):
        data += u16(-50 + 10 * j) + u16(j)
    data += bytes([2])
    write("table_file", "model1", data + signature)


def settings_seeds():
    for name, text in (("com1-ascii", b"292"), ("com2-rtu", b"  676\r\n"),
                       ("negative", b"-1"), ("huge", b"2147483647"), ("not-a-number", b"x1")):
        write("comm_settings_file", name, text)


def recording_seeds():
    header = bytes([1, 2, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0])

    def record(values, time):
        data = bytearray()
        for v in values:
            data += b"\x80\xA5" if v is None else struct.pack(">h", v)
        return data + bytes(time) + b"Z"

    recs = b"".join(record([250 + k, -5, None] + [0] * 7, [12, k % 60, k % 60, 0])
                    for k in range(30))
    write("rec_file", "three-slots", header + recs)
    write("rec_file", "cut-short", header + recs[:60])
    lines = ["01,02,00,00,00,00,00,00,00,03,01,00"]
    for k in range(20):
        lines.append("%d.%d,-0.5,ErrorRecord,0.0,0.0,0.0,0.0,0.0,0.0,0.0,12:%02d:%02d.%03d"
                     % (25 + k, k % 10, k, k, 10 * k))
    write("csv_file", "three-slots", ("\r\n".join(lines) + "\r\n").encode())
    write("csv_file", "bom-no-header", b"\xEF\xBB\xBF1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,"
          b"1:2:3\n1.5,2,3,4,5,6,7,8,9,10,23:59:59.9")


if __name__ == "__main__":
    monitor_seeds()
    recorder_seeds()
    portsetup_seeds()
    link_seeds()
    par_seeds()
    menu_seeds()
    table_seeds()
    settings_seeds()
    recording_seeds()
