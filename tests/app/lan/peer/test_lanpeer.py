"""Checks of the foreign test peer before the library's tests rely on it: the
header bytes as the wire tables give them, the readiness check, splitting and
joining, and two peers talking plain and over TLS through the control lines."""

import hashlib
import json
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lanpeer  # noqa: E402

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lanpeer.py")
MIB = 1048576


def h(text):
    return bytes.fromhex(text.replace(" ", ""))


class HeaderGoldens(unittest.TestCase):
    # A field out of place or of the wrong width or byte order would give
    # packages the library cannot read.
    def test_request_headers(self):
        self.assertEqual(lanpeer.request_package(lanpeer.DATA_REQUEST, 1).to_bytes(),
                         h("7d 02 01000000 01 ffffffff ffffffff 01 ffffffff ffffffff"))
        self.assertEqual(lanpeer.request_package(lanpeer.FILE_DATA_REQUEST, 1000000000).to_bytes(),
                         h("7d 04 00ca9a3b 01 ffffffff ffffffff 01 ffffffff ffffffff"))

    def test_empty_message_is_a_bare_header(self):
        packages = lanpeer.payload_packages("", b"", {}, 5)
        self.assertEqual(len(packages), 1)
        self.assertTrue(packages[0].complete)
        self.assertEqual(packages[0].to_bytes(),
                         h("7d 01 05000000 01 ffffffff ffffffff 01 ffffffff ffffffff"))

    def test_message_with_target(self):
        # Compact JSON with the keys sorted, both metadata sizes its length.
        meta = b'{"appendData":{},"targetActionFlag":"t"}'
        package = lanpeer.payload_packages("t", b"abc", {}, 0x01020304)[0]
        self.assertEqual(package.to_bytes(),
                         h("7d 01 04030201 01 28000000 28000000 01 03000000 03000000") + meta + b"abc")

    def test_compressed_block_is_counted_big_endian(self):
        block = lanpeer.q_compress(b"a" * 5000)
        self.assertEqual(block[:4], h("00001388"))
        self.assertEqual(zlib.decompress(block[4:]), b"a" * 5000)
        self.assertEqual(lanpeer.q_uncompress(block, 5000), b"a" * 5000)

    def test_incompressible_part_goes_plain(self):
        # A compressed part longer than the message's total would fail the check.
        package = lanpeer.payload_packages("", os.urandom(200), {"k": 1}, 3, compress=True)[0]
        self.assertEqual(package.payload_format, lanpeer.FORMAT_PLAIN)
        self.assertEqual(lanpeer.check_receive_buffer(bytearray(package.to_bytes())), 0)


class ReadinessCheck(unittest.TestCase):
    VALID = h("7d 01 05000000 01 ffffffff ffffffff 01 ffffffff ffffffff")

    def with_byte(self, offset, value):
        data = bytearray(self.VALID)
        data[offset:offset + len(value)] = value
        return data

    def test_table(self):
        # Each row: a header fault the check must see, or a wait it must count.
        rows = [
            (bytearray(10), 14),
            (bytearray(self.VALID), 0),
            (self.with_byte(0, b"\x7c"), -1),
            (self.with_byte(1, b"\x00"), -1),
            (self.with_byte(1, b"\x05"), -1),
            (self.with_byte(2, h("00000000")), -1),
            (self.with_byte(2, h("ffffffff")), -1),
            (self.with_byte(6, b"\x03"), -1),
            (self.with_byte(7, h("feffffff")), -1),
            (self.with_byte(7, h("00000000") + h("01000000")), -1),
            (self.with_byte(15, b"\x00"), -1),
            (self.with_byte(16, h("02000000") + h("03000000")), -1),
            (self.with_byte(16, h("08000000") + h("08000000")), 8),
            (self.with_byte(16, h("08000000") + h("08000000")) + b"abc", 5),
        ]
        for data, expected in rows:
            with self.subTest(data=bytes(data).hex()):
                self.assertEqual(lanpeer.check_receive_buffer(data), expected)

    def test_read_takes_one_package(self):
        first = lanpeer.payload_packages("t", b"one", {}, 1)[0].to_bytes()
        second = lanpeer.payload_packages("", b"two", {}, 2)[0].to_bytes()
        buffer = bytearray(first + second)
        package = lanpeer.read_package(buffer)
        self.assertEqual((package.payload, package.target(), package.complete), (b"one", "t", True))
        self.assertEqual(bytes(buffer), second)


class Splitting(unittest.TestCase):
    # Wrong cut points or completeness marks make the receiver wait forever or
    # dispatch a half message.
    def test_cuts(self):
        for size, parts in ((1024, [1024]), (2048, [1024, 1024]), (1025, [1024, 1])):
            with self.subTest(size=size):
                packages = lanpeer.payload_packages("t", bytes(size), {}, 9, 1024)
                self.assertEqual([len(p.payload) for p in packages], parts)
                self.assertEqual([p.complete for p in packages], [len(parts) == 1] * len(parts))
                self.assertEqual([p.meta_current for p in packages], [40] + [0] * (len(parts) - 1))
                self.assertTrue(all(p.payload_total == size for p in packages))

    def test_join_order_of_checks(self):
        chunks = lanpeer.payload_packages("t", bytes(3072), {}, 9, 1024)
        first, second, third = (lanpeer.read_package(bytearray(c.to_bytes())) for c in chunks)
        self.assertIsNone(first.mix(second))
        self.assertIsNone(first.mix(third))
        self.assertTrue(first.complete)
        self.assertEqual(first.mix(third), "current package is complete")

        a, b, c = (lanpeer.read_package(bytearray(p.to_bytes()))
                   for p in lanpeer.payload_packages("t", bytes(3072), {}, 9, 1024))
        b.flag = 10
        self.assertEqual(a.mix(b), "randomFlag not same")
        self.assertEqual(a.mix(c), "current package is abandon package")

        a, b = (lanpeer.read_package(bytearray(p.to_bytes()))
                for p in lanpeer.payload_packages("", bytes(2048), {}, 9, 1024))
        b.payload_total = 4096
        self.assertEqual(a.mix(b), "payloadDataTotalSize not same")


class HostileStreams(unittest.TestCase):
    # A generator that does not produce what it claims would let the library's
    # hostile tests pass without testing anything.
    def test_zlib_bomb(self):
        data = lanpeer.hostile_bytes("zlibBomb")
        self.assertLess(len(data), 1200 * 1024)
        self.assertGreater(len(data), 900 * 1024)
        self.assertEqual(lanpeer.check_receive_buffer(bytearray(data)), 0)
        self.assertEqual(struct.unpack(">I", data[24:28])[0], MIB)
        inflater = zlib.decompressobj()
        total, rest = 0, data[28:]
        while rest:
            total += len(inflater.decompress(rest, 64 * MIB))
            rest = inflater.unconsumed_tail
        self.assertEqual(total, 1 << 30)
        with self.assertRaises(lanpeer.ProtocolError):
            lanpeer.read_package(bytearray(data))

    def test_partial_messages_and_counts(self):
        buffer = bytearray(lanpeer.hostile_bytes("partialMessages"))
        flags = set()
        while buffer:
            package = lanpeer.read_package(buffer)
            self.assertFalse(package.complete)
            flags.add(package.flag)
        self.assertEqual(len(flags), 17)
        with self.assertRaises(lanpeer.ProtocolError):
            lanpeer.read_package(bytearray(lanpeer.hostile_bytes("lyingCount")))
        stray = lanpeer.hostile_bytes("strayBytes")
        self.assertGreater(stray.index(b"\x7d"), 64 * 1024)
        self.assertEqual(lanpeer.check_receive_buffer(bytearray(lanpeer.hostile_bytes("oversizeMessage"))), 0)

    def test_each_stream_starts_with_a_valid_header(self):
        # A hostile stream whose header already failed the check would be skipped
        # as stray bytes and never reach the limit it is meant to test.
        for kind in ("oversizeMetadata", "oversizeMessage", "oversizeFile", "chunkPastFile",
                     "lyingCount", "lyingJoin", "partialMessages", "hostileFileName"):
            with self.subTest(kind=kind):
                data = bytearray(lanpeer.hostile_bytes(kind))
                self.assertEqual(lanpeer.check_receive_buffer(data), 0)
        huge = bytearray(lanpeer.hostile_bytes("oversizeMetadata"))
        self.assertGreater(struct.unpack_from("<i", huge, 7)[0], 64 * 1024)
        past = lanpeer.read_package(bytearray(lanpeer.hostile_bytes("chunkPastFile")))
        self.assertGreater(len(past.payload), past.meta_map["fileSize"])
        big = lanpeer.read_package(bytearray(lanpeer.hostile_bytes("oversizeFile")))
        self.assertGreater(big.meta_map["fileSize"], 64 << 30)

    def test_names(self):
        for name, expected in (("../../x", "x"), ("a\\..\\b", "b"), ("/etc/x", "x"), ("..", None),
                               ("", None), ("a\x01b", None), ("n" * 300, None), ("good.txt", "good.txt")):
            with self.subTest(name=name):
                self.assertEqual(lanpeer.safe_name(name), expected)


class Process:
    """A peer program with its event lines."""

    def __init__(self, *args):
        self.process = subprocess.Popen([sys.executable, PEER, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.events = []
        threading.Thread(target=self.read, daemon=True).start()
        ready = self.lines.get(timeout=60)
        assert ready.startswith("ready "), ready
        self.port = int(ready.split()[1])

    def read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def send(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()

    def wait(self, event, **fields):
        for seen in self.events:
            if seen["event"] == event and all(seen.get(k) == v for k, v in fields.items()):
                return seen
        while True:
            line = self.lines.get(timeout=60)
            if not line.startswith("{"):
                continue
            seen = json.loads(line)
            self.events.append(seen)
            if seen["event"] == event and all(seen.get(k) == v for k, v in fields.items()):
                return seen

    def stop(self):
        try:
            self.send(cmd="quit")
            self.process.stdin.close()
        except OSError:
            pass
        self.process.wait(timeout=60)
        self.process.stdout.close()


def make_certificate(folder, name):
    cert, key = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key")
    # A leaf certificate, as an installation's own identity is: not a CA, for
    # signatures, for both ends of a TLS connection.
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-subj", "/CN=" + name, "-days", "2", "-keyout", key, "-out", cert,
                    "-addext", "basicConstraints=critical,CA:FALSE",
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-addext", "extendedKeyUsage=serverAuth,clientAuth"],
                   check=True, capture_output=True)
    der = subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER"], check=True,
                         capture_output=True).stdout
    return cert, key, hashlib.sha256(der).hexdigest()


class TwoPeers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.server_dir = os.path.join(self.folder, "server")
        self.client_dir = os.path.join(self.folder, "client")
        os.mkdir(self.server_dir)
        os.mkdir(self.client_dir)
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            process.stop()
        shutil.rmtree(self.folder)

    def start(self, *args):
        process = Process(*args)
        self.processes.append(process)
        return process

    def exchange(self, server_args=(), client_args=()):
        server = self.start("server", "--receive-dir", self.server_dir, *server_args)
        client = self.start("client", "--port", str(server.port), "--receive-dir", self.client_dir,
                            *client_args)
        # A 3 MiB request travels in three pulled chunks and comes back whole.
        client.send(cmd="send", target="echo", pattern=3 * MIB, seed=3, waitReply=True,
                    appendData={"k": "v"})
        sent = client.wait("sent")
        expected = hashlib.sha256(lanpeer.pattern_bytes(3 * MIB, 3)).hexdigest()
        message = server.wait("message", flag=sent["flag"])
        self.assertEqual((message["size"], message["sha256"], message["target"], message["appendData"]),
                         (3 * MIB, expected, "echo", {"k": "v"}))
        self.assertEqual(sum(1 for e in server.events if e["event"] == "receiving"), 3)
        reply = client.wait("reply", flag=sent["flag"])
        self.assertEqual(reply["sha256"], expected)
        with open(reply["path"], "rb") as got:
            self.assertEqual(got.read(), lanpeer.pattern_bytes(3 * MIB, 3))

        # A 2.5 MiB file: three chunks, each pulled by a file data request.
        source = os.path.join(self.folder, "source.bin")
        with open(source, "wb") as out:
            out.write(lanpeer.pattern_bytes(5 * MIB // 2, 9))
        os.utime(source, ns=(1600000000123 * 1000000, 1500000000456 * 1000000))
        client.send(cmd="sendFile", path=source, name="../../landed.bin", waitReply=True)
        flag = client.wait("sent", flag=sent["flag"] + 1)["flag"]
        landed = server.wait("file", flag=flag)
        self.assertEqual(landed["path"], os.path.join(self.server_dir, "landed.bin"))
        with open(landed["path"], "rb") as got:
            self.assertEqual(got.read(), lanpeer.pattern_bytes(5 * MIB // 2, 9))
        self.assertEqual(os.stat(landed["path"]).st_mtime_ns, 1500000000456 * 1000000)
        client.wait("reply", flag=flag)
        progress = [(e["index"], e["size"], e["total"]) for e in client.events
                    if e["event"] == "sending" and e["flag"] == flag]
        self.assertEqual(progress, [(0, MIB, MIB), (MIB, MIB, 5 * MIB // 2), (2 * MIB, MIB // 2, 5 * MIB // 2)])

    def tls_options(self, client_fingerprint=None):
        """The server's and the client's TLS options, each pinning the other."""
        server_cert, server_key, server_fp = make_certificate(self.folder, "server")
        client_cert, client_key, client_fp = make_certificate(self.folder, "client")
        server = ("--cert", server_cert, "--key", server_key, "--peer-cert", client_cert,
                  "--peer-fingerprint", client_fp)
        client = ("--cert", client_cert, "--key", client_key, "--peer-fingerprint",
                  client_fingerprint or server_fp)
        return server, client

    def test_plain(self):
        self.exchange()

    def test_plain_compressed(self):
        self.exchange(("--compress",), ("--compress",))

    @unittest.skipUnless(shutil.which("openssl"), "openssl makes the test certificates")
    def test_tls(self):
        self.exchange(*self.tls_options())

    @unittest.skipUnless(shutil.which("openssl"), "openssl makes the test certificates")
    def test_tls_wrong_fingerprint_is_refused(self):
        # A peer that accepted any certificate would make the pinning tests meaningless.
        server_options, client_options = self.tls_options("00" * 32)
        server = self.start("server", *server_options)
        client = self.start("client", "--port", str(server.port), "--no-connect", *client_options)
        client.send(cmd="connect")
        client.wait("untrusted")

    @unittest.skipUnless(shutil.which("openssl"), "openssl makes the test certificates")
    def test_tls_hello_cut_off_and_stalled(self):
        # A cut-off hello must end in a handshake failure, and a connection that
        # never starts its handshake must not keep the next peer out.
        server_options, client_options = self.tls_options()
        server = self.start("server", *server_options)
        hostile = self.start("client", "--port", str(server.port), "--no-connect")
        hostile.send(cmd="tlsCutOff")
        hostile.wait("cutOff")
        server.wait("tlsFailed")
        hostile.send(cmd="tlsStall")
        hostile.wait("stalling")
        good = self.start("client", "--port", str(server.port), *client_options)
        good.send(cmd="send", target="t", payloadText="still served", waitReply=True)
        self.assertEqual(good.wait("reply")["size"], len("still served"))


if __name__ == "__main__":
    unittest.main()
