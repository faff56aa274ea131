// The update record of a tree node: named child records rebuilt by
// mark-and-sweep transactions.  An update is opened, every child still wanted
// is entered, and finishing the update drops the children not entered.
//
// A record owns its child records, not the owner nodes; the node layer
// deletes those.  Owner must have a public member `record` pointing back at
// its record: a record that is destroyed clears it, so that no owner is left
// pointing at a destroyed record.
#ifndef ZYVNODE_H
#define ZYVNODE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

template <class Owner>
class zyvnode
{
public:
    explicit zyvnode(const std::string &name = std::string(), Owner *owner = nullptr)
        : name(name), owner(owner)
    {
    }
    ~zyvnode();

    zyvnode(const zyvnode &) = delete;
    zyvnode &operator=(const zyvnode &) = delete;

    bool checkUpdateState(bool expected) const;
    bool prepareUpdate();
    bool updateChild(const std::string &childName, zyvnode *child);
    bool finishUpdate(bool deleteObsolete);
    bool removeChild(const std::string &childName);
    zyvnode *setChild(const std::string &childName, zyvnode *child);

    // The record held under a name, or null.
    zyvnode *child(const std::string &childName) const
    {
        auto it = childMap.find(childName);
        return it == childMap.end() ? nullptr : it->second;
    }
    bool holds(const zyvnode *record) const
    {
        return record && (child(record->name) == record ||
                          std::find(refusedChildren.begin(), refusedChildren.end(), record) !=
                              refusedChildren.end());
    }
    bool isEntered(const std::string &childName) const
    {
        return inUpdate && updateOrder.count(childName) != 0;
    }
    // The child records in child order: the last update's order when there
    // is one, else name order.
    std::vector<zyvnode *> childOrder() const
    {
        if (!updatedChildren.empty())
            return updatedChildren;
        std::vector<zyvnode *> out;
        out.reserve(childMap.size());
        for (const auto &entry : childMap)
            out.push_back(entry.second);
        return out;
    }
    // Takes a child out of the open update, so that finishing it sweeps
    // the record (its owner went away during the update).
    void withdrawChild(const std::string &childName);

    std::string name;
    zyvnode *parentRecord = nullptr;
    Owner *owner = nullptr;
    std::vector<zyvnode *> updatedChildren;
    std::vector<std::string> updatedNames;
    std::map<std::string, zyvnode *> childMap;
    std::map<std::string, int32_t> updateOrder;
    bool inUpdate = false;
    // Records entered under a name that the open update already holds: the
    // first record stays, these are destroyed when the update finishes.
    std::vector<zyvnode *> refusedChildren;

private:
    void complain(const char *ending) const
    {
        std::fprintf(stderr, "[zyvnode error] %s%s", name.c_str(), ending);
        std::fflush(stderr);
    }
    void destroyRecord(zyvnode *child)
    {
        child->parentRecord = nullptr;  // it must not call back into this map
        delete child;
    }
};

template <class Owner>
zyvnode<Owner>::~zyvnode()
{
    if (inUpdate) {
        checkUpdateState(false);
        complain(" : destructor called within update.\n");
        finishUpdate(true);
    }
    // A record that was detached before no longer speaks for its name.
    if (parentRecord && !parentRecord->inUpdate && parentRecord->child(name) == this)
        parentRecord->removeChild(name);
    prepareUpdate();
    finishUpdate(true);
    if (owner && owner->record == this)
        owner->record = nullptr;
}

template <class Owner>
bool zyvnode<Owner>::checkUpdateState(bool expected) const
{
    if (inUpdate == expected)
        return true;
    complain(inUpdate ? " : update not finished.\n" : " : update not prepared.\n");
    return false;
}

template <class Owner>
bool zyvnode<Owner>::prepareUpdate()
{
    if (!checkUpdateState(false)) {
        complain(" : prepare update request within update.\n");
        return false;
    }
    updatedChildren.clear();
    updatedNames.clear();
    updateOrder.clear();
    inUpdate = true;
    return true;
}

template <class Owner>
bool zyvnode<Owner>::updateChild(const std::string &childName, zyvnode *child)
{
    if (!checkUpdateState(true)) {
        complain(" : update child request out of update.\n");
        return false;
    }
    if (updateOrder.count(childName)) {
        // Entered before in this update: the first record stays.
        zyvnode *first = this->child(childName);
        if (child && child != first &&
            std::find(refusedChildren.begin(), refusedChildren.end(), child) ==
                refusedChildren.end()) {
            child->name = childName;
            child->parentRecord = this;
            refusedChildren.push_back(child);
        }
        return true;
    }
    setChild(childName, child);
    const int32_t position = int32_t(updateOrder.size());
    updateOrder[childName] = position;
    updatedChildren.push_back(child);
    updatedNames.push_back(childName);
    return true;
}

template <class Owner>
bool zyvnode<Owner>::finishUpdate(bool deleteObsolete)
{
    if (!checkUpdateState(true)) {
        complain(" : finish update request out of update.\n");
        return false;
    }
    for (auto it = childMap.begin(); it != childMap.end();) {
        if (updateOrder.count(it->first)) {
            ++it;
            continue;
        }
        zyvnode *obsolete = it->second;
        it = childMap.erase(it);
        if (obsolete && deleteObsolete)
            destroyRecord(obsolete);
    }
    std::vector<zyvnode *> refused;
    refused.swap(refusedChildren);
    for (zyvnode *r : refused)
        destroyRecord(r);
    inUpdate = false;
    return true;
}

template <class Owner>
bool zyvnode<Owner>::removeChild(const std::string &childName)
{
    if (!checkUpdateState(false)) {
        complain(" : remove child \"");
        std::fprintf(stderr, "%s\" request within update.\n", childName.c_str());
        std::fflush(stderr);
        return false;
    }
    if (updatedNames.empty()) {
        childMap.erase(childName);
        return true;
    }
    const std::vector<std::string> names = updatedNames;
    prepareUpdate();
    for (const std::string &n : names) {
        auto it = childMap.find(n);
        if (it == childMap.end())
            continue;
        if (n == childName)
            it->second = nullptr;  // detached: the sweep drops the entry only
        else
            updateChild(n, it->second);
    }
    // A child set outside the last update stays, behind the others.
    for (const auto &entry : childMap)
        if (entry.first != childName && !updateOrder.count(entry.first))
            updateChild(entry.first, entry.second);
    finishUpdate(false);
    return true;
}

template <class Owner>
zyvnode<Owner> *zyvnode<Owner>::setChild(const std::string &childName, zyvnode *child)
{
    auto it = childMap.find(childName);
    if (it == childMap.end()) {
        childMap.emplace(childName, child);
    } else if (it->second != child) {
        zyvnode *old = it->second;
        it->second = child;
        // The name keeps its place in the child order with the new record.
        std::replace(updatedChildren.begin(), updatedChildren.end(), old, child);
        if (old)
            destroyRecord(old);
    }
    if (child) {
        child->name = childName;
        child->parentRecord = this;
    }
    return child;
}

template <class Owner>
void zyvnode<Owner>::withdrawChild(const std::string &childName)
{
    if (!inUpdate || !updateOrder.count(childName))
        return;
    updateOrder.erase(childName);
    for (std::size_t i = updatedNames.size(); i-- > 0;) {
        if (updatedNames[i] == childName) {
            updatedNames.erase(updatedNames.begin() + std::ptrdiff_t(i));
            updatedChildren.erase(updatedChildren.begin() + std::ptrdiff_t(i));
        }
    }
}

#endif // ZYVNODE_H
