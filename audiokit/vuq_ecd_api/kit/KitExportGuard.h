#pragma once

#include "RegistryException.h"
#include "ServiceException.h"

#include <QDebug>

#include <exception>

// Runs the body of an export: an exception never reaches the host program. It
// is logged once, here, and the export answers -1, which no export gives
// otherwise.
template <typename Body>
auto guardedExport(const char* name, Body body) -> decltype(body())
{
    using Result = decltype(body());
    try {
        return body();
    } catch (const RegistryException& exception) {
        qWarning().noquote() << name << "failed:" << exception.message();
    } catch (const ServiceException& exception) {
        qWarning().noquote() << name << "failed:" << exception.message();
    } catch (const std::exception& exception) {
        qWarning().noquote() << name << "failed:" << exception.what();
    } catch (...) {
        qWarning().noquote() << name << "failed with an unknown exception";
    }
    return Result(-1);
}

// The same for an export without a result.
template <typename Body>
void guardedVoidExport(const char* name, Body body)
{
    guardedExport(name, [&body] {
        body();
        return 0;
    });
}
