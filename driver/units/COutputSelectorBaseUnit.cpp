/*
 * Keeps the list of terminal types an output can take, the current one, and the listeners to be
 * told when it changes. Init has to succeed first: it builds both the type array and the listener
 * list, and until the list exists AddListener fails. A change then runs from SetTerminalTypeValue
 * through the list check and the stored value to the listeners, in the order they were added.
 */
#include "COutputSelectorBaseUnit.h"

#include "CObjectList.h"
#include "UnitMemory.h"

COutputSelectorBaseUnit::COutputSelectorBaseUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeOutputSelector)
{
}

COutputSelectorBaseUnit::~COutputSelectorBaseUnit()
{
    // Still null if Init never succeeded.
    FreeUnitArray(m_types, arrayTag());
    if (!m_listeners)
        return;
    void* item = nullptr;
    // The list holds void pointers and cannot release them itself, so the references taken in
    // AddListener are dropped here before it is deleted.
    while (m_listeners->RemoveHead(&item))
        static_cast<ITypeChangeListener*>(item)->Release();
    delete m_listeners;
}

NTSTATUS COutputSelectorBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IOutputSelectorUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IOutputSelectorUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS COutputSelectorBaseUnit::GetTerminalTypeCurrentValue(uint32_t* type)
{
    if (!type)
        return STATUS_INVALID_PARAMETER;
    *type = m_currentType;
    return STATUS_SUCCESS;
}

NTSTATUS COutputSelectorBaseUnit::GetTerminalTypeCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = m_typeCount;
    return STATUS_SUCCESS;
}

NTSTATUS COutputSelectorBaseUnit::GetTerminalTypeValueArray(uint32_t* types)
{
    if (!types)
        return STATUS_INVALID_PARAMETER;
    // The caller's array must have room for the number GetTerminalTypeCount reports; before Init
    // nothing is written.
    for (uint32_t i = 0; i < m_typeCount; ++i)
        types[i] = m_types[i];
    return STATUS_SUCCESS;
}

bool COutputSelectorBaseUnit::hasType(uint32_t type) const
{
    // Before Init the count is 0, so the null array is not touched and every type is refused.
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        if (m_types[i] == type)
            return true;
    }
    return false;
}

void COutputSelectorBaseUnit::notifyListeners(uint32_t type, KNamedCallback* callbackObject)
{
    if (!m_listeners)
        return;
    CObjectList::Position position = m_listeners->GetHeadPosition();
    void* item = nullptr;
    // GetNext moves the position on and fills in the item. A failing listener keeps those after it
    // from hearing of the change, and the caller is not told.
    while (m_listeners->GetNext(&position, &item)) {
        if (!NT_SUCCESS(static_cast<ITypeChangeListener*>(item)->NotifyTypeChange(type, callbackObject)))
            break;
    }
}

NTSTATUS COutputSelectorBaseUnit::SetTerminalTypeValue(uint32_t type)
{
    if (!hasType(type))
        return STATUS_INVALID_PARAMETER;
    // Choosing the current type again succeeds without setting the flag or calling anyone. For a
    // new type, value and flag are stored first, so a listener that reads them back sees the
    // change.
    if (type != m_currentType) {
        m_currentType = type;
        m_changed = 1;
        notifyListeners(type, nullptr);
    }
    return STATUS_SUCCESS;
}

NTSTATUS COutputSelectorBaseUnit::AddListener(ITypeChangeListener* listener)
{
    if (!listener)
        return STATUS_INVALID_PARAMETER;
    // The reference is taken before the list can hold the pointer and given back if it cannot be
    // added. A list not yet created by Init gives the same status as a failed allocation.
    listener->AddRef();
    if (!m_listeners || !m_listeners->AddTail(listener)) {
        listener->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

NTSTATUS COutputSelectorBaseUnit::Init(uint32_t sourceId, uint32_t typeCount, const uint32_t* types)
{
    // At least one type is needed because the first becomes the current one.
    if (typeCount < 1 || typeCount > 5 || !types)
        return STATUS_INVALID_PARAMETER;
    // Held in a local until all else has succeeded, so a failing repeat of Init leaves the old
    // types in use.
    uint32_t* typeArray = AllocateUnitArray<uint32_t>(PoolType::Paged, typeCount, arrayTag());
    if (!typeArray)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Created once and kept, so listeners stay registered when Init runs again.
    if (!m_listeners) {
        m_listeners = new (PoolType::NonPaged, arrayTag()) CObjectList();
        if (!m_listeners) {
            FreeUnitArray(typeArray, arrayTag());
            return STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    const NTSTATUS status = SetSourceIds(1, &sourceId);
    if (!NT_SUCCESS(status)) {
        FreeUnitArray(typeArray, arrayTag());
        return status;
    }
    std::memcpy(typeArray, types, typeCount * sizeof(uint32_t));
    FreeUnitArray(m_types, arrayTag());
    m_types = typeArray;
    m_typeCount = typeCount;
    // With types {3, 7} the node starts at 3. This is no change in the sense of
    // SetTerminalTypeValue: the flag stays as it was and no listener is called.
    m_currentType = types[0];
    return STATUS_SUCCESS;
}
