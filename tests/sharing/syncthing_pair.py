#!/usr/bin/env python3
"""Helpers for syncthing_pair.sh: what bash does badly (XML, JSON over HTTP,
free ports, hashing a tree, reading /proc). One subcommand per job; errors go
to stderr with a non-zero exit so the bash side can fail with the reason."""
import ctypes
import hashlib
import json
import os
import signal
import socket
import sys
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

# Where anything that still tried to phone out would go: nowhere.
NOWHERE = "http://127.0.0.1:1/"


def free_ports(count):
    # All held at once so the ports differ from each other.
    held = []
    for _ in range(int(count)):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind(("127.0.0.1", 0))
        held.append(s)
    print(" ".join(str(s.getsockname()[1]) for s in held))
    for s in held:
        s.close()


def set_text(parent, tag, value):
    found = parent.findall(tag)
    for extra in found[1:]:
        parent.remove(extra)
    node = found[0] if found else ET.SubElement(parent, tag)
    node.text = str(value)


def configure(home, name, gui_port, listen_port, api_key):
    path = os.path.join(home, "config.xml")
    tree = ET.parse(path)
    root = tree.getroot()
    if root.findall("folder"):
        sys.exit(f"{path} already holds a folder")
    for device in root.findall("device"):
        device.set("name", name)
    gui = root.find("gui")
    gui.set("enabled", "true")
    gui.set("tls", "false")
    set_text(gui, "address", f"127.0.0.1:{gui_port}")
    set_text(gui, "apikey", api_key)
    options = root.find("options")
    settings = {
        "listenAddress": f"tcp://127.0.0.1:{listen_port}",
        "globalAnnounceEnabled": "false",
        "globalAnnounceServer": NOWHERE,
        "localAnnounceEnabled": "false",
        "relaysEnabled": "false",
        "natEnabled": "false",
        "urAccepted": "-1",
        "urURL": NOWHERE,
        "crashReportingEnabled": "false",
        "crashReportingURL": NOWHERE,
        "autoUpgradeIntervalH": "0",
        "releasesURL": NOWHERE,
        "startBrowser": "false",
        # A low priority would let a busy build machine stretch every crossing.
        "setLowPriority": "false",
        # The devices dial each other again soon after a refused first dial.
        "reconnectionIntervalS": "1",
    }
    for tag, value in settings.items():
        set_text(options, tag, value)
    tree.write(path)


def rest(method, url, api_key, body=None):
    data = body.encode() if body is not None else None
    request = urllib.request.Request(url, data=data, method=method)
    request.add_header("X-API-Key", api_key)
    if data is not None:
        request.add_header("Content-Type", "application/json")
    try:
        with urllib.request.urlopen(request, timeout=5) as response:
            sys.stdout.write(response.read().decode())
    except urllib.error.HTTPError as e:
        sys.exit(f"{method} {url}: HTTP {e.code} {e.read().decode().strip()}")
    except (urllib.error.URLError, OSError) as e:
        sys.exit(f"{method} {url}: {getattr(e, 'reason', e)}")


def get_json(api, api_key, path):
    request = urllib.request.Request(api + path)
    request.add_header("X-API-Key", api_key)
    with urllib.request.urlopen(request, timeout=5) as response:
        return json.load(response)


def side_unsettled(api, api_key, folder, other_id):
    """Why this side is not settled, or "" when it is idle, needs nothing, has
    no errors, is connected to the other and sees the other complete."""
    try:
        connected = get_json(api, api_key, "/rest/system/connections")
        status = get_json(api, api_key, f"/rest/db/status?folder={folder}")
        completion = get_json(
            api, api_key, f"/rest/db/completion?device={other_id}&folder={folder}"
        )
    except urllib.error.HTTPError as e:
        return f"REST {e.url}: HTTP {e.code} {e.read().decode().strip()}"
    except (urllib.error.URLError, OSError, ValueError) as e:
        return f"REST {api} unanswered: {getattr(e, 'reason', e)}"
    reasons = []
    if not connected["connections"].get(other_id, {}).get("connected"):
        reasons.append("not connected to the other device")
    if status.get("state") != "idle":
        reasons.append(f"state {status.get('state')!r}")
    if status.get("needTotalItems", 0) != 0:
        reasons.append(f"needs {status['needTotalItems']} items")
    for key in ("errors", "pullErrors"):
        if status.get(key, 0) != 0:
            reasons.append(f"{status[key]} {key}")
    if status.get("error"):
        reasons.append(f"folder error {status['error']!r}")
    if completion.get("completion") != 100:
        reasons.append(f"other device {completion.get('completion')}% complete")
    return "; ".join(reasons)


def tree_lines(top):
    # One line per entry, sorted: path, then "dir" or size and SHA-256.
    lines = []
    for dirpath, dirnames, filenames in os.walk(top):
        for name in dirnames:
            rel = os.path.relpath(os.path.join(dirpath, name), top)
            lines.append(f"{rel}/ dir")
        for name in filenames:
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, top)
            with open(full, "rb") as f:
                data = f.read()
            lines.append(f"{rel} {len(data)} {hashlib.sha256(data).hexdigest()}")
    return sorted(lines)


def tree_digest(top):
    print("\n".join(tree_lines(top)))


def pair_settled(folder, *sides):
    """One poll of both sides, each given as API, key, folder path, device id.
    Prints a digest of the common tree and exits 0 when both are settled and
    the trees alike; otherwise exits non-zero with the reasons."""
    (api_a, key_a, path_a, id_a), (api_b, key_b, path_b, id_b) = sides[:4], sides[4:]
    reasons = []
    for name, api, key, other in (("A", api_a, key_a, id_b), ("B", api_b, key_b, id_a)):
        why = side_unsettled(api, key, folder, other)
        if why:
            reasons.append(f"{name}: {why}")
    if reasons:
        sys.exit(". ".join(reasons))
    tree_a, tree_b = tree_lines(path_a), tree_lines(path_b)
    if tree_a != tree_b:
        only_a = sorted(set(tree_a) - set(tree_b))[:3]
        only_b = sorted(set(tree_b) - set(tree_a))[:3]
        sys.exit(f"the folders differ: A has {only_a}, B has {only_b}")
    print(hashlib.sha256("\n".join(tree_a).encode()).hexdigest())


def parse_address(hex_address):
    host, port = hex_address.split(":")
    raw = bytes.fromhex(host)
    if len(raw) == 4:
        return socket.inet_ntop(socket.AF_INET, raw[::-1]), int(port, 16)
    # /proc prints IPv6 as four host-order 32-bit words.
    words = b"".join(raw[i : i + 4][::-1] for i in range(0, 16, 4))
    return socket.inet_ntop(socket.AF_INET6, words), int(port, 16)


def is_loopback(address):
    return address.startswith("127.") or address in ("::1", "::ffff:127.0.0.1") or (
        address.startswith("::ffff:127.")
    )


def process_tree(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = f.read().rsplit(")", 1)[1].split()[1]
            except OSError:
                continue
            children.setdefault(parent, []).append(entry)
    tree, todo = [], [str(pid)]
    while todo:
        current = todo.pop()
        tree.append(current)
        todo.extend(children.get(current, []))
    return tree


def socket_inodes(pid):
    inodes = set()
    fd_dir = f"/proc/{pid}/fd"
    try:
        fds = os.listdir(fd_dir)
    except OSError:
        return inodes
    for fd in fds:
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:[") : -1])
    return inodes


def sockets_local(pid):
    """Exit non-zero, naming them, when the process or one of its children
    holds an internet socket bound or connected anywhere but loopback."""
    inodes = set()
    for member in process_tree(pid):
        inodes |= socket_inodes(member)
    outside = []
    for table in ("tcp", "tcp6", "udp", "udp6"):
        with open(f"/proc/{pid}/net/{table}") as f:
            next(f)
            for row in f:
                fields = row.split()
                if fields[9] not in inodes:
                    continue
                local, _ = parse_address(fields[1])
                remote, remote_port = parse_address(fields[2])
                remote_unset = remote_port == 0 and remote in ("0.0.0.0", "::")
                if not is_loopback(local) or not (remote_unset or is_loopback(remote)):
                    outside.append(f"{table} {local} -> {remote}:{remote_port}")
    if outside:
        sys.exit(f"process {pid} has sockets off loopback: " + ", ".join(outside))


def exec_tied(argv):
    # The daemon gets SIGTERM when the test shell that started it dies, even
    # by SIGKILL, so no daemon outlives its test.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    os.execvp(argv[0], argv)


COMMANDS = {
    "free-ports": free_ports,
    "configure": configure,
    "rest": rest,
    "pair-settled": pair_settled,
    "tree-digest": tree_digest,
    "sockets-local": sockets_local,
}

if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "exec-tied":
        exec_tied(sys.argv[2:])
    COMMANDS[sys.argv[1]](*sys.argv[2:])
