#pragma once

#include <QtGlobal>

// What a peer may make this side hold. Every size, count and position that
// arrives from the network is checked against these before anything is
// allocated or written, so a broken or hostile peer costs at most this much and
// loses its own connection. Kept in every connection's settings, after the
// protocol's own fields; a test shortens them to reach a limit cheaply.
struct PeerNetLimits
{
    // The metadata block of a message (JSON), uncompressed.
    qint64 metaDataMaximumBytes = 64 * 1024;
    // One message's payload, uncompressed; also one file chunk.
    qint64 messageMaximumBytes = 256 * 1024 * 1024;
    // Messages of one connection received in part and waiting for their next
    // chunk; their announced sizes together stay within messageMaximumBytes.
    int partialMessagesPerConnection = 16;
    // Files of one connection being received at the same time.
    int incomingFilesPerConnection = 4;
    // All bytes that the connections of the process hold for messages not yet
    // complete (waiting packages and joined chunks).
    qint64 processReceiveBytes = 1024LL * 1024 * 1024;
    // One received file's announced size (the receive folder's free space is
    // checked as well).
    qint64 fileMaximumBytes = 64LL * 1024 * 1024 * 1024;
    // Bytes before a package header that are skipped in a row before the
    // stream counts as garbage.
    qint64 strayBytesMaximum = 64 * 1024;
    // What one read takes from the socket at most before the packages in it
    // are handled (the socket itself keeps no more than libssl's read-ahead).
    qint64 socketReadBufferBytes = 4 * 1024 * 1024;
};
