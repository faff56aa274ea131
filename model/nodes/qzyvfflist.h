#ifndef QZYVFFLIST_H
#define QZYVFFLIST_H

#include "model/nodes/qzyvffnode.h"
#include "model/nodes/zyvselection.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

// An indexed list of like items of which one, the current item, is loaded
// as the node's children at a time.  Formats derive their lists from it and
// fill in the item slots; the bodies here are defaults.
class QZYVffList : public QZYVffNode
{
    Q_OBJECT

public:
    enum : uint32_t { NoItem = 0xFFFFFFFFu };

    QZYVffList(QZYVffNode *parent, const char *name, int access);
    ~QZYVffList() override;

    bool canRemove(QZYVClipboard *clipboard, QZYVffSelection *selection) override;
    bool canCopy(QZYVClipboard *clipboard, QZYVffSelection *selection) override;
    bool canPaste(QZYVClipboard *clipboard, QZYVffSelection *selection) override;
    bool canGrow(QZYVffSelection *selection) override;
    void removeRequest(QZYVffSelection *selection, int count, bool notify) override;
    void copyRequest(QZYVClipboard *clipboard, QZYVffSelection *selection) override;
    void prepareUpdate() override;
    void updateChildren() override;
    void updateNodePath() override;
    void grow(QZYVffSelection *selection) override;
    void dumpXml(QTextStream &stream, uint32_t itemLimit, const char *attributeName = nullptr,
                 const char *attributeValue = nullptr) override;

    virtual zyvselection<unsigned int> itemRanges();
    virtual unsigned int setItemCount(unsigned int n);
    virtual bool openItem(unsigned int index);
    virtual void loadCurrentItem();
    virtual void removeRange(unsigned int first, unsigned int last);
    virtual void copyRange(QZYVClipboard *clipboard, unsigned int first, unsigned int last);
    virtual void createItem();

    // Makes an item current, or resets the list with -1; whether the list
    // then has a loaded current item.
    static bool selectItem(QZYVffList *list, int index);
    static QList<QByteArray> itemNamesWithout(const QZYVffList *list,
                                              const QList<QByteArray> &names);

    bool hasCurrentItem() const { return currentItem != NoItem && currentItem < itemCount; }

    // Ready-made item slots for lists whose items are those of an array
    // nested in a procedural record.
    void removeArrayRange(unsigned int first, unsigned int last, void *element, dyna_size_t index,
                          dyna_nested_fn accessor);
    void copyArrayRange(QZYVClipboard *clipboard, unsigned int first, unsigned int last,
                        void *element, dyna_size_t index, dyna_nested_fn accessor);
    void createArrayItem(void *element, dyna_size_t index, dyna_nested_fn accessor);
    // Mode 3 sorts the array, 4 and above also drops duplicates; the count
    // follows the array (mode <= 0 is returned untouched).
    int64_t syncArrayCount(int mode, void *element, dyna_size_t index, dyna_nested_fn accessor,
                           void *sortContext);

    QList<QByteArray> itemNames;
    uint32_t itemCount = 0;
    uint32_t currentItem = NoItem;

private:
    static bool resetList(QZYVffList *list);
};

#endif // QZYVFFLIST_H
