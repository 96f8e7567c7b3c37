#pragma once

// Device types, the account role and the profile slots shared by the device
// list, the device manager and the pairing manager.
namespace DeviceListPrivate {

// A station's receiver, and the stations themselves.
constexpr int MouseStationType = 5;
constexpr int HeadsetStationType = 6;
// The account role for which the internet-café profile switches are skipped.
constexpr int UnswitchedRole = 3;
// Internet-café devices of this chip keep the user profiles five slots further on.
constexpr int CafeProfileChip = 11;
constexpr int CafeProfileOffset = 5;

} // namespace DeviceListPrivate
