#pragma once

// The desktop's own switch for notifications of programs, which the program
// turns on when the user chooses system pop-ups for device notices.
class SystemNotifications
{
public:
    virtual ~SystemNotifications();

    virtual void enable() = 0;
};
