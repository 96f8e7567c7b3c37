#pragma once

// The user a program works for. A program started by a user is that user's; a
// program running as root was started for the user that sudo or pkexec names
// (SUDO_UID, PKEXEC_UID). Named objects that the program creates for the kit
// belong to that user, and named objects it uses must belong to that user or
// to root: anything another user made could have been placed there to be read
// or written by us.
class ServedUser
{
public:
    // false when the program runs as root and neither variable names a user.
    static bool id(unsigned* userId);
    // Whether an object of this owner and mode may be used: a regular object
    // of the served user or of root that nobody else may write.
    static bool mayUse(unsigned ownerId, unsigned mode, bool regular);
};
