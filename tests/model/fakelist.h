#ifndef FAKELIST_H
#define FAKELIST_H

// A list whose items are the 32-bit integers of an array nested in a plain
// record, built on the ready-made array slots: an item loads as the value
// "value" and the structure "info" with the text "name" (and, when asked,
// a list "b" of its own).  Every slot call
// is logged, so that tests can see the order of the list's work.

#include "app/qzyvclipboard.h"
#include "model/nodes/qzyvfflist.h"
#include "model/nodes/qzyvffselection.h"
#include "model/nodes/qzyvffstruct.h"
#include "model/nodes/qzyvffvalue.h"
#include "modeltesthelpers.h"
#include "outline/dyna.h"
#include "prefs/qzyvvalidator.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

class FakeList : public QZYVffList
{
public:
    FakeList(QZYVffNode *parent, const char *name, const QList<int32_t> &values, int access = 0)
        : QZYVffList(parent, name, access)
    {
        stateFlags = Removable | Copyable | Growable;
        for (int32_t v : values)
            dyna_sub_append(&items, 0, dyna_i32_access, &v);
        sync(1);
    }
    ~FakeList() override { std::free(items.data); }

    QList<int32_t> values() const
    {
        QList<int32_t> out;
        for (dyna_size_t i = 0; i < items.count; ++i)
            out << static_cast<const int32_t *>(items.data)[i];
        return out;
    }

    bool openItem(unsigned int index) override
    {
        log << QStringLiteral("open %1").arg(index);
        if (refuseOpen || index >= items.count)
            return false;
        beginUpdate();
        setIntegerChild("value", QZYVValidator::Int32, static_cast<int32_t *>(items.data)[index],
                        false, 0);
        QZYVffNode *info = childNode("info");
        if (info)
            keepChild(info);
        else
            info = new QZYVffStruct(this, "info", 0);
        info->beginUpdate();
        info->setTextChild("name", QStringLiteral("item%1").arg(index), 0);
        info->completeUpdate();
        if (withSublist) {
            if (QZYVffNode *b = childNode("b"))
                keepChild(b);
            else
                new FakeList(this, "b", {1, 2, 3});
        }
        completeUpdate();
        return true;
    }
    void loadCurrentItem() override
    {
        log << QStringLiteral("flush %1").arg(currentItem);
        auto *value = qobject_cast<QZYVffValue *>(childNode("value"));
        if (value && currentItem < items.count)
            static_cast<int32_t *>(items.data)[currentItem] = value->integer;
    }
    void removeRange(unsigned int first, unsigned int last) override
    {
        log << QStringLiteral("remove %1-%2").arg(first).arg(last);
        removeArrayRange(first, last, &items, 0, dyna_i32_access);
        sync(1);
    }
    void copyRange(QZYVClipboard *clipboard, unsigned int first, unsigned int last) override
    {
        log << QStringLiteral("copy %1-%2").arg(first).arg(last);
        copyArrayRange(clipboard, first, last, &items, 0, dyna_i32_access);
    }
    void createItem() override
    {
        log << QStringLiteral("create");
        createArrayItem(&items, 0, dyna_i32_access);
        sync(1);
    }
    void paste(QZYVClipboard *clipboard, QZYVffSelection *selection) override
    {
        const bool at = selection && selection->ranges.count() > 0;
        const QString where =
            at ? QString::number(selection->ranges.range(0).first) : QStringLiteral("end");
        log << QStringLiteral("paste at %1").arg(where);
        pasteArrayItems(clipboard, selection, &items, 0, dyna_i32_access);
        sync(1);
    }
    void extraHook(int count) override { log << QStringLiteral("hook %1").arg(count); }

    // The count follows the array; item names are "item<i>".
    void sync(int mode)
    {
        syncArrayCount(mode, &items, 0, dyna_i32_access, nullptr);
        itemNames.clear();
        for (uint32_t i = 0; i < itemCount; ++i)
            itemNames << QByteArray("item") + QByteArray::number(i);
    }

    dyna_pair items = {0, nullptr};
    bool refuseOpen = false;
    // Items hold a list "b" of their own.
    bool withSublist = false;
    QStringList log;
};

// A fake font file: "/head" with the values a (text), n (integer) and
// r (real), and the list "/glyphs" of the given values.
inline std::unique_ptr<LoaderFile> fontTree(const QList<int32_t> &values = {10, 11, 12, 13, 14,
                                                                             15, 16, 17, 18, 19},
                                            int access = 3)
{
    std::unique_ptr<LoaderFile> root(new LoaderFile(access, [values](LoaderFile *n) {
        n->ensureChild("head", 0, [](LoaderNode *h) {
            h->setTextChild("a", QStringLiteral("alpha"), 0);
            h->setIntegerChild("n", QZYVValidator::Int16, 12, false, 0);
            h->setRealChild("r", QZYVValidator::Real64, 2.5, 0);
        });
        if (QZYVffNode *g = n->childNode("glyphs"))
            n->keepChild(g);
        else
            new FakeList(n, "glyphs", values);
    }));
    root->prepareUpdate();
    return root;
}

inline FakeList *glyphsOf(QZYVffNode *root)
{
    return dynamic_cast<FakeList *>(root->childNode("glyphs"));
}

#endif // FAKELIST_H
