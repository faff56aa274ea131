#ifndef QZYVOUTLINEELEMENTS_H
#define QZYVOUTLINEELEMENTS_H

#include <QByteArray>
#include <QVector>

#include <cstdint>

// One named run of outline points: element n covers its firstPoint up to
// the next element's firstPoint minus one.
struct QZYVOutlineElement
{
    int32_t code = -1;
    int32_t firstPoint = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The element list of an outline.  Byte form: name length, name, then
// code, firstPoint, x and y per entry (n + 4 + 16 * entries bytes).
class QZYVOutlineElements
{
public:
    int count() const { return m_entries.size(); }
    // Entry n, or an entry with code -1 and the rest 0.
    QZYVOutlineElement element(int n) const;
    // False when nothing changes.
    bool setName(const char *text);
    const QByteArray &name() const { return m_name; }
    void addElement(const QZYVOutlineElement &entry) { m_entries.append(entry); }
    const QVector<QZYVOutlineElement> &entries() const { return m_entries; }

    void toData(void *buffer, unsigned *size) const;
    void fromData(const void *bytes, unsigned *size);

    bool operator==(const QZYVOutlineElements &other) const;

private:
    QByteArray m_name;
    QVector<QZYVOutlineElement> m_entries;
};

#endif // QZYVOUTLINEELEMENTS_H
