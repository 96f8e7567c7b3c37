#pragma once
// What the system tells a driver about itself: whether pool allocations asked
// for zeroed come zeroed (the information class 227 of the system query, one
// byte), and whether an NTDDI version is available. A test sets both answers.
#include "KernelPool.h"
#include "NtStatus.h"

#include <cstdint>

constexpr uint32_t SystemPoolZeroingInformation = 227;

// Information class 227 answers one byte; any other class STATUS_INVALID_INFO_CLASS.
NTSTATUS ZwQuerySystemInformation(uint32_t informationClass, void* buffer, uint32_t length, uint32_t* returned);
bool RtlIsNtDdiVersionAvailable(uint32_t version);
// A block the caller wants zeroed: cleared by the pool only on a system that
// says it zeroes (ZwQuerySystemInformation), else left as the pool had it.
void* ExAllocatePoolZero(PoolType type, size_t size, uint32_t tag);

class KSystemInformation
{
public:
    static void setPoolZeroing(bool zeroes);
    // The newest NTDDI version the system has (Windows 10 unless set).
    static void setVersion(uint32_t version);
    static void reset();
};
