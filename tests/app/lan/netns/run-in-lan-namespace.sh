#!/bin/sh
# Runs a test program in a network namespace of its own, so that LAN discovery's
# multicast and broadcast datagrams never reach the machine's LAN: a user and
# network namespace (unshare -rn) with only the loopback interface, up, with
# multicast on and a route for 224.0.0.0/4. The program sees KBAY_LAN_NETNS=1
# there. Where user namespaces are refused it runs outside with
# KBAY_LAN_NETNS=refused, and the discovery tests skip saying so.
# run-in-lan-namespace.sh <program> [arguments...]
if ! timeout 10 unshare -rn true 2>/dev/null; then
    echo "run-in-lan-namespace: user namespaces are refused here (unshare -rn failed)" >&2
    KBAY_LAN_NETNS=refused exec "$@"
fi
if ! command -v ip >/dev/null 2>&1; then
    echo "run-in-lan-namespace: ip (iproute2) is missing" >&2
    exit 1
fi
exec timeout "${KBAY_WRAPPER_TIMEOUT:-110}" unshare -rn sh -c '
    ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || {
        echo "run-in-lan-namespace: could not set up the loopback interface" >&2
        exit 1
    }
    KBAY_LAN_NETNS=1 exec "$@"
' run-in-lan-namespace "$@"
