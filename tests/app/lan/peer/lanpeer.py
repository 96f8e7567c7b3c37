#!/usr/bin/env python3
"""A foreign peer of kbay's LAN messaging library, for the tests.

It speaks the library's stream of packages (a 24-byte little-endian header, an
optional block of compact JSON metadata, an optional payload), pulls chained
messages with data requests, answers requests with replies and moves files
chunk by chunk with file data requests. It was written from the description of
the wire format alone, so the C++ library is checked against an independent
reading of it.

Control: the program prints one line "ready <port>" once it listens (server)
or is connected (client), then one JSON object a line for every event. It reads
one JSON command a line on its standard input (see Peer.command).
"""

import argparse
import base64
import hashlib
import json
import os
import random
import select
import socket
import ssl
import struct
import sys
import threading
import time
import zlib

HEADER = struct.Struct("<bbibiibii")
HEADER_SIZE = HEADER.size
MARK = 0x7D

DATA_TRANSPORT = 1
DATA_REQUEST = 2
FILE_DATA_TRANSPORT = 3
FILE_DATA_REQUEST = 4

FORMAT_PLAIN = 1
FORMAT_COMPRESSED = 2

SPLIT_SIZE = 1048576
PUT_FLAG = 2000000001
SERVER_RANGE = (1000000000, 1999999999)
CLIENT_RANGE = (1, 999999999)

# The receiving peer's own bounds: a test peer must not be the one that runs
# out of memory when the library under test misbehaves.
MAX_METADATA = 64 * 1024
MAX_MESSAGE = 256 * 1024 * 1024
MAX_FILE = 64 * 1024 * 1024 * 1024


class ProtocolError(Exception):
    """The stream cannot be read further; the connection closes."""


def q_compress(data, level=4):
    """Qt's compressed block: a big-endian count, then a zlib stream."""
    return struct.pack(">I", len(data)) + zlib.compress(data, level)


def q_uncompress(block, limit):
    """Inflates a compressed block into at most its count (and `limit`) bytes.

    A block whose stream does not give exactly its count is refused."""
    if len(block) < 4:
        raise ProtocolError("compressed block shorter than its count")
    count = struct.unpack(">I", block[:4])[0]
    if count > limit:
        raise ProtocolError("compressed block counts %d bytes, over %d" % (count, limit))
    inflater = zlib.decompressobj()
    try:
        out = inflater.decompress(block[4:], count + 1)
    except zlib.error as error:
        raise ProtocolError("compressed block does not inflate: %s" % error)
    if len(out) != count or not inflater.eof:
        raise ProtocolError("compressed block inflates to other than its count %d" % count)
    return out


def compact_json(obj):
    return json.dumps(obj, separators=(",", ":"), sort_keys=True, ensure_ascii=False).encode("utf-8")


class Package:
    def __init__(self, kind=DATA_TRANSPORT, flag=1):
        self.mark = MARK
        self.kind = kind
        self.flag = flag
        self.meta_format = FORMAT_PLAIN
        self.meta_total = -1
        self.meta_current = -1
        self.payload_format = FORMAT_PLAIN
        self.payload_total = -1
        self.payload_current = -1
        self.meta = b""
        self.payload = b""
        self.complete = False
        self.abandoned = False
        self.meta_map = {}
        self.part_offset = -1
        self.part_length = -1

    def header(self):
        return HEADER.pack(self.mark, self.kind, self.flag, self.meta_format, self.meta_total,
                           self.meta_current, self.payload_format, self.payload_total,
                           self.payload_current)

    def to_bytes(self):
        out = self.header()
        if self.meta_current > 0:
            out += self.meta
        if self.payload_current > 0:
            out += self.payload
        return out

    def refresh(self, limit=MAX_MESSAGE):
        if self.meta_format == FORMAT_COMPRESSED:
            self.meta = q_uncompress(self.meta, min(limit, MAX_METADATA))
            self.meta_format = FORMAT_PLAIN
            self.meta_current = len(self.meta)
        if self.payload_format == FORMAT_COMPRESSED:
            self.payload = q_uncompress(self.payload, limit)
            self.payload_format = FORMAT_PLAIN
            self.payload_current = len(self.payload)
        if self.meta_total != self.meta_current or self.payload_total != self.payload_current:
            return
        self.complete = True
        if self.meta:
            try:
                parsed = json.loads(self.meta.decode("utf-8"))
            except (ValueError, UnicodeDecodeError):
                parsed = None
            self.meta_map = parsed if isinstance(parsed, dict) else {}

    def mix(self, other):
        """Appends a later chunk; returns the reason of a failed join or None."""
        reason = None
        if self.complete:
            reason = "current package is complete"
        elif other.complete:
            reason = "mix package is complete"
        elif self.abandoned:
            reason = "current package is abandon package"
        elif other.abandoned:
            reason = "mix package is abandon package"
        elif self.flag != other.flag:
            reason = "randomFlag not same"
        elif self.meta_total != other.meta_total:
            reason = "metaDataTotalSize not same"
        elif self.meta_total < self.meta_current + other.meta_current:
            reason = "metaDataCurrentSize overmuch"
        elif self.payload_total != other.payload_total:
            reason = "payloadDataTotalSize not same"
        elif self.payload_total < self.payload_current + other.payload_current:
            reason = "payloadDataCurrentSize overmuch"
        elif self.meta_total <= 0 and self.payload_total <= 0:
            reason = "data error"
        if reason:
            self.abandoned = other.abandoned = True
            return reason
        if self.meta_total > 0:
            self.meta += other.meta
            self.meta_current += other.meta_current
        if self.payload_total > 0:
            self.payload += other.payload
            self.payload_current += other.payload_current
        self.refresh()
        return None

    def target(self):
        value = self.meta_map.get("targetActionFlag", "")
        return value if isinstance(value, str) else ""

    def append_data(self):
        value = self.meta_map.get("appendData", {})
        return value if isinstance(value, dict) else {}


def check_receive_buffer(buffer):
    """Missing bytes of the package at the front, 0 when whole, -1 when no header."""
    if len(buffer) < HEADER_SIZE:
        return HEADER_SIZE - len(buffer)
    (mark, kind, flag, meta_format, meta_total, meta_current, payload_format, payload_total,
     payload_current) = HEADER.unpack_from(buffer, 0)
    if (mark != MARK or not 1 <= kind <= 4 or flag <= 0 or not 1 <= meta_format <= 2
            or meta_total < -1 or meta_current < -1 or meta_current > meta_total
            or not 1 <= payload_format <= 2 or payload_total < -1 or payload_current < -1
            or payload_current > payload_total):
        return -1
    needed = max(meta_current, 0) + max(payload_current, 0)
    if needed == 0:
        return 0
    return max(needed - (len(buffer) - HEADER_SIZE), 0)


def read_package(buffer):
    """Takes the package off the front of a bytearray whose check gave 0."""
    package = Package()
    (package.mark, package.kind, package.flag, package.meta_format, package.meta_total,
     package.meta_current, package.payload_format, package.payload_total,
     package.payload_current) = HEADER.unpack_from(buffer, 0)
    position = HEADER_SIZE
    if package.meta_current > 0:
        package.meta = bytes(buffer[position:position + package.meta_current])
        position += package.meta_current
    if package.payload_current > 0:
        package.payload = bytes(buffer[position:position + package.payload_current])
        position += package.payload_current
    del buffer[:position]
    package.refresh()
    return package


def _maybe_compress(part, compress):
    """A part goes compressed only when compression shortens it."""
    if compress and part:
        block = q_compress(part)
        if len(block) < len(part):
            return FORMAT_COMPRESSED, block
    return FORMAT_PLAIN, part


def payload_packages(target, payload, append_data, flag, split_size=SPLIT_SIZE, compress=False):
    meta = b""
    if target or append_data:
        meta = compact_json({"targetActionFlag": target, "appendData": append_data or {}})
    if not payload:
        package = Package(DATA_TRANSPORT, flag)
        if meta:
            package.meta = meta
            package.meta_total = package.meta_current = len(meta)
        package.complete = True
        return [package]
    parts = []
    if split_size == -1:
        parts.append((0, payload))
    else:
        offset = 0
        while offset < len(payload):
            parts.append((offset, payload[offset:offset + split_size]))
            offset += split_size
    packages = []
    for index, (offset, part) in enumerate(parts):
        package = Package(DATA_TRANSPORT, flag)
        if meta:
            package.meta_total = len(meta)
            if index == 0:
                package.meta = meta
                package.meta_current = len(meta)
            else:
                package.meta_current = 0
        package.payload_format, package.payload = _maybe_compress(part, compress)
        package.payload_total = len(payload)
        package.payload_current = len(package.payload)
        package.part_offset = offset
        package.part_length = len(part)
        package.complete = len(parts) == 1
        packages.append(package)
    return packages


def file_metadata(path, name=None):
    info = os.stat(path)
    mode = info.st_mode
    # The permission bits of Qt's file devices: owner 0x4000/0x2000/0x1000 and the
    # same for the user (0x400...), group (0x40...) and others (0x4...).
    permissions = 0
    for shift_unix, owner_bit, user_bit in ((6, 0x1000, 0x100), (3, 0x10, 0), (0, 0x1, 0)):
        bits = (mode >> shift_unix) & 7
        for bit_index, weight in ((2, 4), (1, 2), (0, 1)):
            if bits & (1 << bit_index):
                permissions |= owner_bit * weight
                if user_bit:
                    permissions |= user_bit * weight
    created = getattr(info, "st_birthtime", info.st_ctime)
    return {
        "fileName": name if name is not None else os.path.basename(path),
        "fileSize": info.st_size,
        "filePermissions": permissions,
        "fileCreatedTime": int(created * 1000),
        "fileLastReadTime": int(info.st_atime * 1000),
        "fileLastModifiedTime": int(info.st_mtime * 1000),
    }


def file_package(target, file_meta, chunk, append_data, flag, compress=False):
    meta_obj = {"targetActionFlag": target, "appendData": append_data or {}}
    if file_meta:
        meta_obj.update(file_meta)
    meta = compact_json(meta_obj)
    package = Package(FILE_DATA_TRANSPORT, flag)
    package.meta = meta
    package.meta_total = package.meta_current = len(meta)
    package.payload_format, package.payload = _maybe_compress(chunk, compress)
    package.payload_total = len(chunk)
    package.payload_current = len(package.payload)
    package.part_offset = 0
    package.part_length = len(chunk)
    package.complete = True
    return package


def request_package(kind, flag):
    return Package(kind, flag)


def qt_permissions_to_mode(permissions):
    mode = 0
    for owner_bit, shift in ((0x1000, 6), (0x10, 3), (0x1, 0)):
        for weight in (4, 2, 1):
            if permissions & (owner_bit * weight):
                mode |= weight << shift
    return mode


def safe_name(name):
    """The last component of a received name, or None when it cannot be a file name."""
    base = name.replace("\\", "/").rsplit("/", 1)[-1]
    if base in ("", ".", "..") or len(base.encode("utf-8")) > 255:
        return None
    if any(ord(c) < 0x20 or ord(c) == 0x7F for c in base):
        return None
    return base


# ---------------------------------------------------------------- hostile streams


def pattern_bytes(size, seed=0):
    """Deterministic test bytes that the C++ side can rebuild."""
    block = bytes((i * 7 + seed) % 251 for i in range(251))
    return (block * (size // 251 + 1))[:size]


_bomb_cache = {}


def zlib_bomb(inflated=1 << 30):
    """A compressed block of about 1 MiB whose stream inflates to `inflated` zeros."""
    if inflated not in _bomb_cache:
        deflater = zlib.compressobj(9)
        zeros = bytes(1 << 20)
        parts = []
        remaining = inflated
        while remaining > 0:
            step = min(remaining, len(zeros))
            parts.append(deflater.compress(zeros[:step]))
            remaining -= step
        parts.append(deflater.flush())
        _bomb_cache[inflated] = b"".join(parts)
    return _bomb_cache[inflated]


def hostile_bytes(kind, flag=7, seed=0, options=None):
    """The bytes of one hostile stream; each breaks one rule of a sound peer."""
    options = options or {}
    rng = random.Random(seed)
    if kind == "oversizeMetadata":
        package = Package(DATA_TRANSPORT, flag)
        package.meta = b"{" + b" " * (MAX_METADATA) + b"}"
        package.meta_total = package.meta_current = len(package.meta)
        return package.to_bytes()
    if kind == "oversizeMessage":
        package = Package(DATA_TRANSPORT, flag)
        package.payload = pattern_bytes(SPLIT_SIZE)
        package.payload_total = MAX_MESSAGE + 1
        package.payload_current = len(package.payload)
        return package.to_bytes()
    if kind == "oversizeFile":
        package = file_package("", {"fileName": "huge.bin", "fileSize": MAX_FILE + 1,
                                    "filePermissions": 0x6600}, b"x" * 16, {}, flag)
        return package.to_bytes()
    if kind == "chunkPastFile":
        package = file_package("", {"fileName": "past.bin", "fileSize": 10,
                                    "filePermissions": 0x6600}, b"y" * 20, {}, flag)
        return package.to_bytes()
    if kind == "lyingCount":
        # The block's count says 16 bytes; its stream gives 4096.
        package = Package(DATA_TRANSPORT, flag)
        package.payload_format = FORMAT_COMPRESSED
        package.payload = struct.pack(">I", 16) + zlib.compress(bytes(4096), 4)
        package.payload_total = 4096
        package.payload_current = len(package.payload)
        return package.to_bytes()
    if kind == "lyingJoin":
        # A second chunk that claims another total than the first.
        first, second = payload_packages("t", pattern_bytes(2 * 1024), {}, flag, 1024)
        second.payload_total = 1500
        second.payload = second.payload[:1000]
        second.payload_current = 1000
        return first.to_bytes() + second.to_bytes()
    if kind == "zlibBomb":
        # About 1 MiB on the wire, 1 GiB once inflated; the count and the header
        # claim 1 MiB, so only an inflater that stops at the count survives it.
        claimed = options.get("claimed", 1 << 20)
        package = Package(DATA_TRANSPORT, flag)
        package.payload_format = FORMAT_COMPRESSED
        package.payload = struct.pack(">I", claimed) + zlib_bomb(options.get("inflated", 1 << 30))
        package.payload_total = max(claimed, len(package.payload))
        package.payload_current = len(package.payload)
        return package.to_bytes()
    if kind == "partialMessages":
        count = options.get("count", 17)
        out = b""
        for index in range(count):
            first = payload_packages("t", pattern_bytes(2048, index), {}, flag + index, 1024)[0]
            out += first.to_bytes()
        return out
    if kind == "garbage":
        return bytes(rng.getrandbits(8) for _ in range(options.get("size", 4096)))
    if kind == "strayBytes":
        size = options.get("size", 64 * 1024 + 1)
        good = payload_packages("t", b"after the stray bytes", {}, flag)[0]
        return bytes(size) + good.to_bytes()
    if kind == "hostileFileName":
        chunk = options.get("content", "hostile").encode("utf-8")
        package = file_package("", {"fileName": options.get("name", "../../x"),
                                    "fileSize": len(chunk), "filePermissions": 0x7777,
                                    "fileCreatedTime": 0, "fileLastReadTime": 0,
                                    "fileLastModifiedTime": 0}, chunk, {}, flag)
        return package.to_bytes()
    raise ValueError("unknown hostile stream: %s" % kind)


# ---------------------------------------------------------------- connections


def fingerprint(der):
    return hashlib.sha256(der).hexdigest()


def normal_fingerprint(text):
    return text.replace(":", "").strip().lower() if text else ""


class Connection:
    """One stream to the other side. Its own thread does every read and write of
    its non-blocking socket; other threads hand it work through call()."""

    def __init__(self, peer, sock, ident):
        self.peer = peer
        self.sock = sock
        self.sock.setblocking(False)
        self.ident = ident
        self.tasks = []
        self.tasks_lock = threading.Lock()
        self.wake_read, self.wake_write = socket.socketpair()
        self.wake_read.setblocking(False)
        self.wake_write.setblocking(False)
        self.outbox = bytearray()
        self.thread = None
        self.buffer = bytearray()
        # Stray bytes skipped in a row, over all reads, before the next header.
        self.skipped = 0
        self.pending_send = {}
        self.pending_receive = {}
        self.sending_files = {}
        self.receiving_files = {}
        self.waiting = set()
        self.closed = threading.Event()
        self.flag_lock = threading.Lock()
        self.flag_cursor = peer.own_range[0] - 1

    def next_flag(self):
        with self.flag_lock:
            first, last = self.peer.own_range
            self.flag_cursor = self.flag_cursor + 1 if self.flag_cursor < last else first
            return self.flag_cursor

    def own(self, flag):
        return self.peer.own_range[0] <= flag <= self.peer.own_range[1]

    def call(self, task):
        """Runs task on the connection's thread (from any thread)."""
        with self.tasks_lock:
            self.tasks.append(task)
        try:
            self.wake_write.send(b"w")
        except OSError:
            pass

    def write(self, data):
        """Queues bytes and sends what the socket takes now (connection's thread)."""
        self.outbox += data
        self.flush()

    def flush(self):
        while self.outbox:
            # A retried TLS write must start with the same bytes: the queue only
            # grows at its end, so the front slice is at least as long.
            try:
                sent = self.sock.send(self.outbox[:1 << 20])
            except (BlockingIOError, ssl.SSLWantWriteError, ssl.SSLWantReadError):
                return
            del self.outbox[:sent]

    def flush_all(self, timeout):
        """Sends the whole queue, waiting for the socket up to timeout seconds."""
        deadline = time.monotonic() + timeout
        while self.outbox and time.monotonic() < deadline:
            select.select([], [self.sock], [], max(0.0, deadline - time.monotonic()))
            self.flush()

    def close(self):
        if not self.closed.is_set():
            self.closed.set()
            try:
                self.flush_all(10)
            except OSError:
                pass
            for _, handle in self.receiving_files.values():
                handle.close()
            for handle in self.sending_files.values():
                handle.close()
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
            self.wake_read.close()
            self.wake_write.close()

    # ---- sending

    def send_payload(self, target, payload, append_data, flag, wait_reply):
        packages = payload_packages(target, payload, append_data, flag, self.peer.split_size,
                                    self.peer.compress)
        if wait_reply:
            self.waiting.add(flag)
        first = packages.pop(0)
        if packages:
            self.pending_send[flag] = packages
        self.write(first.to_bytes())
        self.peer.emit("sending", conn=self.ident, flag=flag, index=0,
                       size=first.part_length if first.part_length >= 0 else 0,
                       total=first.payload_total)

    def send_file(self, target, path, append_data, flag, wait_reply, name=None):
        if flag in self.sending_files:
            self.peer.emit("error", conn=self.ident, text="file is sending", flag=flag)
            return
        handle = open(path, "rb")
        meta = file_metadata(path, name)
        chunk = handle.read(self.peer.split_size)
        if handle.tell() < meta["fileSize"]:
            self.sending_files[flag] = handle
        else:
            handle.close()
        if wait_reply:
            self.waiting.add(flag)
        package = file_package(target, meta, chunk, append_data, flag, self.peer.compress)
        self.write(package.to_bytes())
        self.peer.emit("sending", conn=self.ident, flag=flag, index=0, size=len(chunk),
                       total=len(chunk))

    # ---- receiving

    def run_tasks(self):
        with self.tasks_lock:
            tasks, self.tasks = self.tasks, []
        for task in tasks:
            if self.closed.is_set():
                return
            task()

    def read_available(self):
        """Reads until the socket (and TLS) holds no more; False at the end of the stream."""
        while not self.closed.is_set():
            try:
                data = self.sock.recv(1 << 16)
            except (BlockingIOError, ssl.SSLWantReadError, ssl.SSLWantWriteError):
                return True
            if not data:
                return False
            self.buffer += data
            self.drain()
        return True

    def run(self):
        try:
            while not self.closed.is_set():
                self.run_tasks()
                if self.closed.is_set():
                    break
                writing = [self.sock] if self.outbox else []
                readable, writable, _ = select.select([self.sock, self.wake_read], writing, [], 1.0)
                if self.wake_read in readable:
                    try:
                        while self.wake_read.recv(4096):
                            pass
                    except (BlockingIOError, OSError):
                        pass
                if writable:
                    self.flush()
                if self.sock in readable and not self.read_available():
                    self.peer.emit("closed", conn=self.ident, by="remote")
                    break
        except ProtocolError as error:
            self.peer.emit("closed", conn=self.ident, by="local", reason=str(error))
        except (OSError, ssl.SSLError) as error:
            if not self.closed.is_set():
                self.peer.emit("closed", conn=self.ident, by="error", reason=str(error))
        finally:
            self.close()

    def drain(self):
        while True:
            state = check_receive_buffer(self.buffer)
            if self.buffer and self.buffer[0] != MARK:
                # A stray byte is known as one before a whole header could follow.
                state = -1
            if state > 0:
                if state > MAX_MESSAGE + MAX_METADATA:
                    raise ProtocolError("package of %d bytes" % state)
                return
            if state < 0:
                # Stray bytes before a header are skipped, up to the next mark.
                next_mark = self.buffer.find(bytes([MARK]), 1)
                step = next_mark if next_mark > 0 else len(self.buffer)
                self.skipped += step
                if self.skipped > 64 * 1024:
                    raise ProtocolError("more than 64 KiB skipped")
                del self.buffer[:step]
                continue
            self.skipped = 0
            package = self.read_bounded()
            self.handle(package)

    def read_bounded(self):
        (_, kind, _, _, meta_total, meta_current, _, payload_total,
         payload_current) = HEADER.unpack_from(self.buffer, 0)
        if meta_total > MAX_METADATA or payload_total > MAX_MESSAGE:
            raise ProtocolError("sizes over the limits")
        return read_package(self.buffer)

    def handle(self, package):
        if package.kind == DATA_REQUEST:
            pending = self.pending_send.get(package.flag)
            if not pending:
                self.peer.emit("unknownRequest", conn=self.ident, flag=package.flag)
                return
            following = pending.pop(0)
            if not pending:
                del self.pending_send[package.flag]
            self.write(following.to_bytes())
            self.peer.emit("sending", conn=self.ident, flag=package.flag, index=following.part_offset,
                           size=following.part_length, total=following.payload_total)
            return
        if package.kind == FILE_DATA_REQUEST:
            self.serve_file_request(package.flag)
            return
        if package.complete:
            self.dispatch(package)
            return
        if package.kind != DATA_TRANSPORT:
            self.peer.emit("unknownPackage", conn=self.ident, kind=package.kind)
            return
        entry = self.pending_receive.get(package.flag)
        if entry is None:
            self.pending_receive[package.flag] = package
            self.peer.emit("receiving", conn=self.ident, flag=package.flag, index=0,
                           size=package.payload_current, total=package.payload_total)
            self.write(request_package(DATA_REQUEST, package.flag).to_bytes())
            return
        index = entry.payload_current
        reason = entry.mix(package)
        self.peer.emit("receiving", conn=self.ident, flag=package.flag, index=index,
                       size=package.payload_current, total=package.payload_total)
        if reason:
            del self.pending_receive[package.flag]
            self.peer.emit("joinFailed", conn=self.ident, flag=package.flag, reason=reason)
            return
        if entry.complete:
            del self.pending_receive[package.flag]
            self.dispatch(entry)
        else:
            self.write(request_package(DATA_REQUEST, package.flag).to_bytes())

    def serve_file_request(self, flag):
        handle = self.sending_files.get(flag)
        if handle is None:
            self.peer.emit("unknownFileRequest", conn=self.ident, flag=flag)
            return
        position = handle.tell()
        chunk = handle.read(self.peer.split_size)
        size = os.fstat(handle.fileno()).st_size
        package = file_package("", None, chunk, {}, flag, self.peer.compress)
        self.write(package.to_bytes())
        self.peer.emit("sending", conn=self.ident, flag=flag, index=position, size=len(chunk),
                       total=size)
        if handle.tell() >= size:
            handle.close()
            del self.sending_files[flag]

    def dispatch(self, package):
        reply = self.own(package.flag)
        if package.kind == FILE_DATA_TRANSPORT:
            self.receive_file(package, reply)
            return
        saved = self.peer.save_payload(self.ident, package)
        event = "reply" if reply else "message"
        if reply:
            if package.flag not in self.waiting:
                self.peer.emit("lateReply", conn=self.ident, flag=package.flag)
                return
            self.waiting.discard(package.flag)
        self.peer.emit(event, conn=self.ident, flag=package.flag, target=package.target(),
                       appendData=package.append_data(), size=len(package.payload),
                       sha256=hashlib.sha256(package.payload).hexdigest(), path=saved)
        if not reply and self.peer.reply_mode == "echo" and package.flag != PUT_FLAG:
            self.send_payload("", package.payload, package.append_data(), package.flag, False)

    def receive_file(self, package, reply):
        entry = self.receiving_files.get(package.flag)
        if entry is None:
            name = safe_name(str(package.meta_map.get("fileName", "")))
            size = package.meta_map.get("fileSize", -1)
            if name is None or not isinstance(size, int) or not 0 <= size <= MAX_FILE:
                self.peer.emit("fileRefused", conn=self.ident, flag=package.flag,
                               name=package.meta_map.get("fileName"))
                return
            path = os.path.join(self.peer.receive_dir, name)
            handle = open(path, "wb")
            handle.truncate(size)
            first = package
            first.local_path = path
        else:
            first, handle = entry
        if handle.tell() + len(package.payload) > first.meta_map["fileSize"]:
            handle.close()
            self.receiving_files.pop(package.flag, None)
            raise ProtocolError("file chunk past the file's size")
        handle.write(package.payload)
        package.payload = b""
        if handle.tell() != first.meta_map["fileSize"]:
            if entry is None:
                self.receiving_files[package.flag] = (first, handle)
            self.write(request_package(FILE_DATA_REQUEST, package.flag).to_bytes())
            return
        handle.close()
        self.receiving_files.pop(package.flag, None)
        meta = first.meta_map
        # Owner read and write, plus the read bits the sender gives its group and others.
        os.chmod(first.local_path, 0o600 | (qt_permissions_to_mode(int(meta.get("filePermissions", 0))) & 0o044))
        read_time = meta.get("fileLastReadTime")
        modified = meta.get("fileLastModifiedTime")
        if isinstance(read_time, int) and isinstance(modified, int):
            os.utime(first.local_path, ns=(read_time * 1000000, modified * 1000000))
        self.waiting.discard(package.flag)
        with open(first.local_path, "rb") as done:
            digest = hashlib.sha256(done.read()).hexdigest()
        self.peer.emit("replyFile" if reply else "file", conn=self.ident, flag=package.flag,
                       target=first.target(), appendData=first.append_data(),
                       name=meta.get("fileName"), path=first.local_path, size=meta["fileSize"],
                       sha256=digest, modified=modified, read=read_time)
        if not reply and self.peer.reply_mode == "echo" and package.flag != PUT_FLAG:
            self.send_payload("", b"received " + os.path.basename(first.local_path).encode("utf-8"),
                              {}, package.flag, False)


class Peer:
    def __init__(self, args):
        self.args = args
        self.emit_lock = threading.Lock()
        self.connections = {}
        self.next_ident = 1
        self.split_size = args.split_size
        self.compress = args.compress
        self.reply_mode = args.reply
        self.receive_dir = args.receive_dir or os.getcwd()
        self.own_range = SERVER_RANGE if args.mode == "server" else CLIENT_RANGE
        self.saved = 0
        self.context = self.tls_context() if args.cert else None
        self.listener = None

    # ---- output

    def emit(self, event, **fields):
        fields["event"] = event
        with self.emit_lock:
            sys.stdout.write(json.dumps(fields, sort_keys=True) + "\n")
            sys.stdout.flush()

    def say(self, line):
        with self.emit_lock:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()

    def save_payload(self, ident, package):
        with self.emit_lock:
            self.saved += 1
            path = os.path.join(self.receive_dir, "payload-%d-%d.bin" % (ident, self.saved))
        with open(path, "wb") as out:
            out.write(package.payload)
        return path

    # ---- TLS

    def tls_context(self):
        server = self.args.mode == "server"
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER if server else ssl.PROTOCOL_TLS_CLIENT)
        context.minimum_version = ssl.TLSVersion.TLSv1_3
        context.load_cert_chain(self.args.cert, self.args.key)
        context.check_hostname = False
        if self.args.peer_cert:
            # A self-signed certificate is its own anchor; the fingerprint then pins it.
            context.load_verify_locations(self.args.peer_cert)
            context.verify_mode = ssl.CERT_REQUIRED
        elif server:
            raise SystemExit("a server checking client certificates needs --peer-cert")
        else:
            context.verify_mode = ssl.CERT_NONE
        return context

    def check_fingerprint(self, tls_sock):
        wanted = normal_fingerprint(self.args.peer_fingerprint)
        der = tls_sock.getpeercert(binary_form=True)
        got = fingerprint(der) if der else ""
        if wanted and got != wanted:
            return got
        return None

    # ---- connections

    def adopt(self, sock):
        if self.context is not None:
            try:
                sock.settimeout(60)
                sock = self.context.wrap_socket(sock, server_side=self.args.mode == "server")
                sock.settimeout(None)
            except (ssl.SSLError, OSError) as error:
                self.emit("tlsFailed", reason=str(error))
                sock.close()
                return None
            wrong = self.check_fingerprint(sock)
            if wrong is not None:
                self.emit("untrusted", fingerprint=wrong)
                sock.close()
                return None
        with self.emit_lock:
            ident = self.next_ident
            self.next_ident += 1
        connection = Connection(self, sock, ident)
        self.connections[ident] = connection
        connection.thread = threading.Thread(target=connection.run, daemon=True)
        connection.thread.start()
        return connection

    def serve(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", self.args.port))
        self.listener.listen(16)
        self.say("ready %d" % self.listener.getsockname()[1])
        threading.Thread(target=self.accept_loop, daemon=True).start()

    def accept_loop(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            if self.args.tls_stall:
                # Takes the connection and never answers its handshake.
                self.emit("stalled")
                threading.Thread(target=self.hold, args=(sock,), daemon=True).start()
                continue
            # The handshake runs beside the accepting, so one peer that never
            # finishes it holds up no other.
            threading.Thread(target=self.accepted, args=(sock,), daemon=True).start()

    def accepted(self, sock):
        connection = self.adopt(sock)
        if connection:
            self.emit("accepted", conn=connection.ident)

    def hold(self, sock):
        while sock.recv(4096):
            pass
        sock.close()

    def connect(self):
        sock = socket.create_connection(("127.0.0.1", self.args.port), timeout=60)
        sock.settimeout(None)
        connection = self.adopt(sock)
        if connection is None:
            return None
        self.say("ready %d" % connection.sock.getsockname()[1])
        self.emit("connected", conn=connection.ident)
        return connection

    def connection(self, command):
        ident = command.get("conn")
        if ident is None:
            live = [c for c in self.connections.values() if not c.closed.is_set()]
            if not live:
                raise ValueError("no connection")
            return live[-1]
        return self.connections[ident]

    # ---- commands

    def payload_of(self, command):
        if "payloadFile" in command:
            with open(command["payloadFile"], "rb") as source:
                return source.read()
        if "payloadB64" in command:
            return base64.b64decode(command["payloadB64"])
        if "pattern" in command:
            return pattern_bytes(int(command["pattern"]), int(command.get("seed", 0)))
        return command.get("payloadText", "").encode("utf-8")

    def command(self, command):
        """One control command:
        {"cmd": "send", "target", "appendData", payload*, "waitReply": bool, "flag"}
        {"cmd": "reply", "flag", payload*}  /  {"cmd": "put", "target", payload*}
        {"cmd": "sendFile", "path", "target", "appendData", "waitReply", "name"}
        {"cmd": "hostile", "kind", "flag", "seed", "options", "close": bool}
            (the kinds are those of hostile_bytes; "flag" is 7 unless given, which a
            client's side takes for a reply: give a flag outside its own range)
        {"cmd": "raw", "hex"}  /  {"cmd": "tlsCutOff"}  /  {"cmd": "tlsStall"}
        {"cmd": "close"}  /  {"cmd": "connect"}  /  {"cmd": "quit"}
        payload* is one of "payloadFile", "payloadB64", "pattern" (+ "seed"), "payloadText".
        """
        name = command.get("cmd")
        if name == "quit":
            return False
        if name == "connect":
            self.connect()
        elif name == "tlsCutOff":
            self.tls_cut_off(command.get("fraction", 0.5))
        elif name == "tlsStall":
            self.tls_stall()
        elif name in ("send", "reply", "put", "sendFile", "hostile", "raw", "close"):
            connection = self.connection(command)
            # The payload is read here; the connection's own thread sends it.
            payload = self.payload_of(command) if name in ("send", "reply", "put") else None
            if name in ("send", "sendFile"):
                command["flag"] = int(command.get("flag") or connection.next_flag())
            connection.call(lambda: self.on_connection(connection, name, command, payload))
        else:
            raise ValueError("unknown command: %s" % name)
        return True

    def on_connection(self, connection, name, command, payload):
        """A command's work on its connection's thread."""
        try:
            self.connection_command(connection, name, command, payload)
        except (ValueError, KeyError, OSError) as error:
            self.emit("error", text=str(error))

    def connection_command(self, connection, name, command, payload):
        if name == "send":
            flag = command["flag"]
            connection.send_payload(command.get("target", ""), payload, command.get("appendData", {}), flag,
                                    bool(command.get("waitReply", False)))
            self.emit("sent", conn=connection.ident, flag=flag)
        elif name == "reply":
            connection.send_payload("", payload, command.get("appendData", {}), int(command["flag"]), False)
            self.emit("sent", conn=connection.ident, flag=int(command["flag"]))
        elif name == "put":
            connection.send_payload(command.get("target", ""), payload, command.get("appendData", {}),
                                    PUT_FLAG, False)
            self.emit("sent", conn=connection.ident, flag=PUT_FLAG)
        elif name == "sendFile":
            flag = command["flag"]
            connection.send_file(command.get("target", ""), command["path"], command.get("appendData", {}),
                                 flag, bool(command.get("waitReply", False)), command.get("name"))
            self.emit("sent", conn=connection.ident, flag=flag)
        elif name == "hostile":
            data = hostile_bytes(command["kind"], int(command.get("flag", 7)),
                                 int(command.get("seed", 0)), command.get("options"))
            try:
                connection.write(data)
            except OSError as error:
                self.emit("writeFailed", conn=connection.ident, reason=str(error))
            self.emit("sent", conn=connection.ident, kind=command["kind"], bytes=len(data))
            if command.get("close"):
                connection.close()
        elif name == "raw":
            connection.write(bytes.fromhex(command["hex"]))
            self.emit("sent", conn=connection.ident, bytes=len(command["hex"]) // 2)
        elif name == "close":
            connection.close()
            self.emit("closed", conn=connection.ident, by="command")

    def client_hello(self):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = context.wrap_bio(incoming, outgoing, server_side=False)
        try:
            tls.do_handshake()
        except ssl.SSLWantReadError:
            pass
        return outgoing.read()

    def tls_cut_off(self, fraction):
        """Sends the first part of a TLS client hello, then closes."""
        hello = self.client_hello()
        sock = socket.create_connection(("127.0.0.1", self.args.port), timeout=60)
        sock.sendall(hello[:max(1, int(len(hello) * fraction))])
        sock.close()
        self.emit("cutOff", bytes=len(hello))

    def tls_stall(self):
        """Connects and never starts the handshake; waits for the other side to close."""
        sock = socket.create_connection(("127.0.0.1", self.args.port), timeout=60)
        sock.settimeout(None)
        self.emit("stalling")

        def wait():
            try:
                while sock.recv(4096):
                    pass
            except OSError:
                pass
            self.emit("stallEnded")
            sock.close()
        threading.Thread(target=wait, daemon=True).start()


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("mode", choices=("server", "client"))
    parser.add_argument("--port", type=int, default=0, help="port to listen on or connect to")
    parser.add_argument("--cert", help="own certificate (PEM); TLS when given")
    parser.add_argument("--key", help="own private key (PEM)")
    parser.add_argument("--peer-fingerprint", help="SHA-256 of the other side's certificate")
    parser.add_argument("--peer-cert", help="the other side's certificate (PEM)")
    parser.add_argument("--receive-dir", help="folder of received files and payloads")
    parser.add_argument("--split-size", type=int, default=SPLIT_SIZE)
    parser.add_argument("--compress", action="store_true", help="compress parts it shortens")
    parser.add_argument("--reply", choices=("echo", "none"), default="echo",
                        help="answer each message with its own payload")
    parser.add_argument("--tls-stall", action="store_true",
                        help="server: accept connections and never answer their handshake")
    parser.add_argument("--no-connect", action="store_true",
                        help="client: wait for a connect, tlsCutOff or tlsStall command")
    return parser.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    peer = Peer(args)
    if args.mode == "server":
        peer.serve()
    elif not args.no_connect:
        if peer.connect() is None:
            return 1
    else:
        peer.say("ready 0")
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            if not peer.command(json.loads(line)):
                break
        except (ValueError, KeyError, OSError) as error:
            peer.emit("error", text=str(error))
    for connection in list(peer.connections.values()):
        connection.call(connection.close)
    for connection in list(peer.connections.values()):
        if connection.thread is not None:
            connection.thread.join(60)
    return 0


if __name__ == "__main__":
    sys.exit(main())
