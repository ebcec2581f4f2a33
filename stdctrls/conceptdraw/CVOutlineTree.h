#pragma once
// Rebuilds the topic tree of a ConceptDraw project, which stores its tasks
// as a flat list numbered like "1", "1.2", "1.2.3".
//
// Numbers without a "." hang under the central topic. Under a topic made
// from task i numbered N come, in document order, the later tasks whose
// number minus its last ".part" is N, and so on down. So a task never lands
// under a parent listed after it, and a task that follows several tasks
// with its parent's number is repeated under each of them.
//
// Scanning the rest of the list for each task's children would be quadratic.
// Instead the tasks are bucketed once by parent number, and task i's children
// are the tail of its bucket after i, found by binary search: O(n log n),
// same tree.

#include <QHash>
#include <QString>

#include <vector>

class TCVOutlineTree
{
public:
    // Task indexes in document order.
    struct TSpan
    {
        const int *Begin = nullptr;
        const int *End = nullptr;
        bool IsEmpty() const { return Begin == End; }
    };

    // Adds the next task of the list (tasks are numbered from 0).
    void AddTask(const QString &OutlineNumber);
    // Adds the next task, whose outline number could not be read: it is in
    // no group, and reaching it in the list is a failure (FirstBroken).
    void AddBrokenTask();
    int TaskCount() const { return int(m_keys.size()); }
    // The first task whose number could not be read, or -1.
    int FirstBroken() const { return m_firstBroken; }

    // Groups the tasks; call once after the last AddTask.
    void Build();

    // The tasks that become children of the central topic.
    TSpan RootChildren() const;
    // The tasks that become children of a topic made from task i.
    TSpan ChildrenOf(int task) const;

    // The number that a topic's children must have as parent outline: "0."
    // followed by the task's number (the central topic's is "0").
    static QString OutlineOf(const QString &OutlineNumber);
    // The part of an outline before its last "." (the empty text without one).
    static QString ParentOutline(const QString &Outline);

private:
    TSpan Group(const QString &parentOutline, int after) const;

    std::vector<QString> m_keys; // "0." + number; null for a broken task
    QHash<QString, std::vector<int>> m_groups; // parent outline -> tasks, ascending
    int m_firstBroken = -1;
};
