#!/usr/bin/env python3
"""Reads the event logs and summaries of a bench/pvp_lag.sh room and reports, as one run's figures:

- shots: each thrower's "online_throw" paired with the host's "online_shot" by thrower and send time; for throws of
  peers that were not the host, the angle between the aim and the host's flight, how far the host's origin lay off
  the aimed line, and how far along it the host's projectile was from where the throw would be by then;
- hits: of the hits a thrower saw its own shot make on the fighter it aimed at ("online_seen_hit"), the share the
  host counted ("online_hit": same thrower and victim within HIT_WINDOW s);
- clocks: for each match-clock value, the spread of the service times at which the peers showed it;
- copies: each peer's frames shown, fastest copy, jumps and the pose counters from its summary.
"""
import glob
import json
import math
import os
import sys

PAIR_WINDOW = 0.005  # s: a throw's send stamp and the host's reading of it are the same clock reading
HIT_WINDOW = 1.5     # s between the host's hit and the one the thrower saw
SEEN_AFTER = 3.0     # s a seen hit may follow the throw it belongs to


def load(directory):
    peers = {}
    for path in sorted(glob.glob(os.path.join(directory, "*.log"))):
        name = os.path.basename(path)[:-4]
        events = []
        with open(path) as f:
            for line in f:
                try:
                    events.append(json.loads(line))
                except ValueError:
                    pass
        summary = {}
        try:
            with open(os.path.join(directory, name + ".json")) as f:
                lines = [l for l in f if l.strip()]
            summary = json.loads(lines[-1]) if lines else {}
        except (OSError, ValueError):
            pass
        pid = next((e["pid"] for e in events if e.get("ev") == "online_joined"), None)
        peers[name] = {"events": events, "summary": summary, "pid": pid}
    return peers


def quantiles(values):
    if not values:
        return "none"
    v = sorted(values)
    at = lambda q: v[min(len(v) - 1, int(q * (len(v) - 1) + 0.5))]
    return f"median {at(0.5):.3f}, p90 {at(0.9):.3f}, max {v[-1]:.3f} (n={len(v)})"


def shots(peers):
    throws = [e for p in peers.values() for e in p["events"] if e.get("ev") == "online_throw"]
    host_shots = [e for p in peers.values() for e in p["events"] if e.get("ev") == "online_shot"]
    by_thrower = {}
    for s in host_shots:
        by_thrower.setdefault(s["pid"], []).append(s)
    angle, offset, along, lag = [], [], [], []
    remote = paired = 0
    for t in throws:
        if t.get("host"):
            continue
        remote += 1
        match = [s for s in by_thrower.get(t["pid"], []) if abs(s["sent"] - t["service"]) < PAIR_WINDOW]
        if not match:
            continue
        s = match[0]
        paired += 1
        dot = max(-1.0, min(1.0, t["dx"] * s["dx"] + t["dz"] * s["dz"]))
        angle.append(math.degrees(math.acos(dot)))
        rx, rz = s["x"] - t["x"], s["z"] - t["z"]
        offset.append(abs(rx * t["dz"] - rz * t["dx"]))
        along.append(rx * t["dx"] + rz * t["dz"] - s["speed"] * (s["service"] - t["service"]))
        lag.append(s["lag"])
    print(f"throws: {len(throws)} in all, {remote} by peers that were not the host, {paired} of them paired with "
          f"the host's shot")
    print(f"  lag the host advanced by, s: {quantiles(lag)}")
    print(f"  angle between aim and host flight, degrees: {quantiles(angle)}")
    print(f"  host origin off the aimed line, units: {quantiles(offset)}")
    print(f"  host projectile ahead (+) or behind (-) the throw's place at that time, units: "
          f"{quantiles([abs(a) for a in along])} (absolute), mean {sum(along) / max(1, len(along)):+.3f}")
    return throws


def hits(peers, throws):
    host_hits = [e for p in peers.values() for e in p["events"] if e.get("ev") == "online_hit"]
    seen = counted = 0
    for p in peers.values():
        mine = [t for t in throws if t["pid"] == p["pid"] and not t.get("host")]
        for h in (e for e in p["events"] if e.get("ev") == "online_seen_hit" and e["pid"] == p["pid"]):
            before = [t for t in mine if 0.0 <= h["service"] - t["service"] <= SEEN_AFTER]
            if not before or before[-1]["target"] != h["victim"]:
                continue  # not the fighter it aimed at
            seen += 1
            counted += any(k["pid"] == h["pid"] and k["victim"] == h["victim"] and
                           abs(k["service"] - h["service"]) <= HIT_WINDOW for k in host_hits)
    # Of the throws aimed at a fighter, the share the host counted as a hit on it, by who owned the thrower and
    # the target: the host judges its own fighters where they stand now and other peers' by their copies.
    host_owned = set()
    for p in peers.values():
        if p["summary"].get("host"):
            host_owned.add(p["pid"])
            host_owned.update(r["pid"] for r in p["summary"].get("players", []) if r.get("bot"))
    rows = {}
    for t in throws:
        if t["target"] < 0:
            continue
        key = ("host" if t.get("host") else "other peer", "host's" if t["target"] in host_owned else "a peer's")
        hit = any(k["pid"] == t["pid"] and k["victim"] == t["target"] and 0.0 <= k["service"] - t["service"] <= 2.0
                  for k in host_hits)
        n, h = rows.get(key, (0, 0))
        rows[key] = (n + 1, h + hit)
    for (thrower, target), (n, h) in sorted(rows.items()):
        print(f"  thrown by the {thrower} at {target} fighter: {n} aimed, {h} counted by the host "
              f"({100.0 * h / n:.0f}%)")
    remote_pids = {p["pid"] for p in peers.values() if not p["summary"].get("host")}
    remote_host_hits = sum(1 for k in host_hits if k["pid"] in remote_pids)
    share = f"{100.0 * counted / seen:.0f}%" if seen else "n/a"
    print(f"hits: the throwers saw {seen} of their shots hit the fighter they aimed at; the host counted {counted} "
          f"of those ({share}); the host counted {len(host_hits)} hits in all, {remote_host_hits} by those throwers")


def clocks(peers):
    shown = {}
    repeats = {}
    for name, p in peers.items():
        first = {}
        for e in p["events"]:
            if e.get("ev") != "online_clock":
                continue
            if e["shown"] in first:
                repeats[name] = repeats.get(name, 0) + 1
            else:
                first[e["shown"]] = e["service"]
        shown[name] = first
    values = set().union(*[set(f) for f in shown.values()]) if shown else set()
    spreads = []
    worst = (0.0, None)
    for m in values:
        times = [f[m] for f in shown.values() if m in f]
        if len(times) >= 2:
            spread = max(times) - min(times)
            spreads.append(spread)
            worst = max(worst, (spread, m), key=lambda x: x[0])
    print(f"clocks: spread of the service times at which the peers showed the same match time, s: "
          f"{quantiles(spreads)}; worst at {worst[1]} s left; values shown again after a correction: "
          f"{sum(repeats.values())}")
    ends = [p["summary"]["end_service_time"] for p in peers.values() if "end_service_time" in p["summary"]]
    if ends:
        print(f"  match ends spread over {max(ends) - min(ends):.3f} s of service time")


def copies(peers):
    print(f"{'peer':8} {'host':>5} {'frames':>7} {'fastest u/s':>11} {'jumps':>6} {'dead-pose':>9} "
          f"{'sliding':>8} {'tilted':>7} {'kills':>6}")
    for name, p in peers.items():
        s = p["summary"]
        print(f"{name:8} {str(s.get('host')):>5} {s.get('copy_frames', 0):7d} {s.get('copy_fastest', 0):11.1f} "
              f"{s.get('copy_jumps', 0):6d} {s.get('copy_dead_pose_frames', 0):9d} "
              f"{s.get('copy_dead_sliding_frames', 0):8d} {s.get('copy_tilted_frames', 0):7d} {s.get('kills', 0):6d}")
    agree = len({json.dumps(p["summary"].get("players"), sort_keys=True) for p in peers.values()}) == 1
    print(f"every peer's final standings agree: {agree}")


def main():
    peers = load(sys.argv[1])
    if not peers:
        sys.exit("pvp_lag_report: no event logs in " + sys.argv[1])
    throws = shots(peers)
    hits(peers, throws)
    clocks(peers)
    copies(peers)


if __name__ == "__main__":
    main()
