#pragma once
// What the kernel layer does when driver code breaks a rule of the kernel (a
// wait above passive level, a pool block freed with another tag, a spin lock
// released by a thread that does not hold it). A real kernel stops the machine;
// here the default handler prints the rule and aborts, and a test that shows a
// broken rule installs a handler that records it instead.
#include <functional>
#include <string>

class KernelChecks
{
public:
    using Handler = std::function<void(const std::string& rule)>;

    // Reports a broken rule to the current handler.
    static void violation(const std::string& rule);
    // Installs a handler; an empty one restores the default (print and abort).
    static void setHandler(Handler handler);
};
