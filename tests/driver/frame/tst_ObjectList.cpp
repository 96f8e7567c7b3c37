// The driver's object list: order at both ends, positions and removal at the
// head, middle and tail keeping the links sound, the count, and a node the
// pool cannot give leaving the list as it was.
#include "CObjectList.h"
#include "KernelPool.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {
int listItems[8];

// The listItems from head to tail, walked by position, checked against the tail-to-head links.
std::vector<int> forwardItems(const CObjectList& list)
{
    std::vector<int> forward;
    CObjectList::Position position = list.GetHeadPosition();
    void* item = nullptr;
    while (list.GetNext(&position, &item))
        forward.push_back(static_cast<int>(static_cast<int*>(item) - listItems));
    return forward;
}

// Walks the prev links from the tail (the last node reached by next links).
std::vector<int> backwardItems(const CObjectList& list)
{
    CObjectList::Node* node = list.GetHeadPosition();
    CObjectList::Node* tail = nullptr;
    for (; node; node = node->next)
        tail = node;
    std::vector<int> out;
    for (node = tail; node; node = node->prev)
        out.insert(out.begin(), static_cast<int>(static_cast<int*>(node->item) - listItems));
    return out;
}
} // namespace

class tst_ObjectList : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_scope = std::make_unique<KernelTestScope>(); }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void addsAtBothEnds();
    void getAtBounds();
    void removeKeepsLinks_data();
    void removeKeepsLinks();
    void failedNodeLeavesListUnchanged();

private:
    std::unique_ptr<KernelTestScope> m_scope;
};

// Catches AddHead appending (the order the lists rely on), a tail not moved
// by AddTail, and nodes of another tag or left allocated by the destructor.
void tst_ObjectList::addsAtBothEnds()
{
    {
        CObjectList list;
        QVERIFY(list.IsEmpty());
        QVERIFY(list.AddTail(&listItems[1]));
        QVERIFY(list.AddHead(&listItems[0]));
        QVERIFY(list.AddTail(&listItems[2]));
        QCOMPARE(list.GetCount(), 3u);
        QVERIFY(!list.IsEmpty());
        QCOMPARE(forwardItems(list), (std::vector<int>{0, 1, 2}));
        QCOMPARE(backwardItems(list), (std::vector<int>{0, 1, 2}));
        QCOMPARE(KernelPool::liveBlocks(PoolTag("Lis\0")), size_t(3));
        // A null position gives nothing and writes nothing.
        CObjectList::Position end = nullptr;
        void* untouched = &listItems[7];
        QVERIFY(!list.GetNext(&end, &untouched));
        QCOMPARE(untouched, static_cast<void*>(&listItems[7]));
    }
    QCOMPARE(KernelPool::liveBlocks(), size_t(0));
}

// Catches GetAt reading one node past the tail or writing its out value on a miss.
void tst_ObjectList::getAtBounds()
{
    CObjectList list;
    void* item = &listItems[7];
    QVERIFY(!list.GetAt(0, &item));
    list.AddTail(&listItems[3]);
    QVERIFY(list.GetAt(0, &item));
    QCOMPARE(item, static_cast<void*>(&listItems[3]));
    item = &listItems[7];
    QVERIFY(!list.GetAt(1, &item));
    QCOMPARE(item, static_cast<void*>(&listItems[7]));
    list.AddTail(&listItems[4]);
    QVERIFY(list.GetAt(1, &item));
    QCOMPARE(item, static_cast<void*>(&listItems[4]));
}

void tst_ObjectList::removeKeepsLinks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed"); // index given to RemoveAt; -1: RemoveHead
    QTest::addColumn<std::vector<int>>("left");
    QTest::newRow("head of three") << 3 << 0 << std::vector<int>{1, 2};
    QTest::newRow("middle of three") << 3 << 1 << std::vector<int>{0, 2};
    QTest::newRow("tail of three") << 3 << 2 << std::vector<int>{0, 1};
    QTest::newRow("only node") << 1 << 0 << std::vector<int>{};
    QTest::newRow("remove head") << 3 << -1 << std::vector<int>{1, 2};
    QTest::newRow("remove head of one") << 1 << -1 << std::vector<int>{};
}

// Catches a removal that leaves a dangling next or prev (the backward walk
// then differs or crashes), a stale head or tail, or a wrong count.
void tst_ObjectList::removeKeepsLinks()
{
    QFETCH(int, count);
    QFETCH(int, removed);
    QFETCH(std::vector<int>, left);
    CObjectList list;
    std::vector<CObjectList::Node*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(list.AddTail(&listItems[i]));
    if (removed < 0) {
        void* item = nullptr;
        QVERIFY(list.RemoveHead(&item));
        QCOMPARE(item, static_cast<void*>(&listItems[0]));
    } else {
        list.RemoveAt(nodes[removed]);
    }
    QCOMPARE(list.GetCount(), uint32_t(left.size()));
    QCOMPARE(forwardItems(list), left);
    QCOMPARE(backwardItems(list), left);
    if (left.empty()) {
        QVERIFY(list.IsEmpty());
        QVERIFY(!list.GetHeadPosition());
        void* item = &listItems[7];
        QVERIFY(!list.RemoveHead(&item));
        QCOMPARE(item, static_cast<void*>(&listItems[7]));
        // The emptied list takes nodes again at both ends.
        list.AddHead(&listItems[5]);
        list.AddTail(&listItems[6]);
        QCOMPARE(backwardItems(list), (std::vector<int>{5, 6}));
    }
    QCOMPARE(KernelPool::liveBlocks(PoolTag("Lis\0")), size_t(list.GetCount()));
}

// Catches a failed node allocation that still counts or links something.
void tst_ObjectList::failedNodeLeavesListUnchanged()
{
    CObjectList list;
    list.AddTail(&listItems[0]);
    KernelPool::failAllocation(CObjectList::nodeTag(), 1);
    QVERIFY(!list.AddTail(&listItems[1]));
    KernelPool::failAllocation(CObjectList::nodeTag(), 1);
    QVERIFY(!list.AddHead(&listItems[1]));
    QCOMPARE(list.GetCount(), 1u);
    QCOMPARE(forwardItems(list), (std::vector<int>{0}));
    QCOMPARE(backwardItems(list), (std::vector<int>{0}));
}

KBAY_TEST_MAIN(tst_ObjectList)
#include "tst_ObjectList.moc"
