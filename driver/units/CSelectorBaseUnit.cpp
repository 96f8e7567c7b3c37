/*
 * Keeps the number of the selected input and reports each selection to the listeners in two walks,
 * one before and one after the value is stored. SetSourceIds creates the listener list, so it has
 * to run before AddListener; until then AddListener fails, while the node has no one to notify.
 */
#include "CSelectorBaseUnit.h"

#include "CObjectList.h"

CSelectorBaseUnit::CSelectorBaseUnit(IUnknown* outer, uint32_t unitId)
    : CBaseUnit(outer, unitId, NodeSelector)
{
}

CSelectorBaseUnit::~CSelectorBaseUnit()
{
    if (!m_listeners)
        return;
    void* item = nullptr;
    // Each Release matches the AddRef in AddListener; the list holds void pointers and cannot do
    // it.
    while (m_listeners->RemoveHead(&item))
        static_cast<ISelectionListener*>(item)->Release();
    delete m_listeners;
}

NTSTATUS CSelectorBaseUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ISelectorUnit)
        return CBaseUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ISelectorUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CSelectorBaseUnit::GetSelection(uint32_t* value)
{
    if (!value)
        return STATUS_INVALID_PARAMETER;
    *value = m_selection;
    return STATUS_SUCCESS;
}

NTSTATUS CSelectorBaseUnit::SetSelection(uint32_t value)
{
    // Inputs count from 1, so the source count itself is valid: with 3 sources, 0 to 3 pass and 4
    // is refused.
    if (value > GetSourceCount())
        return STATUS_INVALID_PARAMETER;
    // There is no test for an equal value, so selecting the same input again still runs both
    // walks, with new and old alike.
    const uint32_t old = m_selection;
    if (m_listeners) {
        CObjectList::Position position = m_listeners->GetHeadPosition();
        void* item = nullptr;
        while (m_listeners->GetNext(&position, &item)) {
            // A failure ends this walk but is no veto: the selection is stored and the second walk
            // still starts from the head.
            if (!NT_SUCCESS(static_cast<ISelectionListener*>(item)->SelectionChanging(value, old)))
                break;
        }
    }
    // Stored between the walks, so GetSelection gives a listener the old value during the first
    // and the new one during the second.
    m_selection = value;
    if (m_listeners) {
        CObjectList::Position position = m_listeners->GetHeadPosition();
        void* item = nullptr;
        while (m_listeners->GetNext(&position, &item)) {
            if (!NT_SUCCESS(static_cast<ISelectionListener*>(item)->SetActiveId(value)))
                break;
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS CSelectorBaseUnit::GetInputCount(uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = GetSourceCount();
    return STATUS_SUCCESS;
}

NTSTATUS CSelectorBaseUnit::AddListener(ISelectionListener* listener)
{
    if (!listener)
        return STATUS_INVALID_PARAMETER;
    // Taken before the list can hold the pointer, and undone below if adding fails.
    listener->AddRef();
    if (!m_listeners || !m_listeners->AddTail(listener)) {
        listener->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CSelectorBaseUnit::SetSourceIds(uint32_t count, const uint32_t* ids)
{
    // Made on the first call only, so listeners survive a later change of sources.
    if (!m_listeners) {
        m_listeners = new (PoolType::NonPaged, listTag()) CObjectList();
        if (!m_listeners)
            return STATUS_UNSUCCESSFUL;
    }
    return CBaseUnit::SetSourceIds(count, ids);
}
