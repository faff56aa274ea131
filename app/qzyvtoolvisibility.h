#ifndef QZYVTOOLVISIBILITY_H
#define QZYVTOOLVISIBILITY_H

#include <QVariantMap>
#include <QtPlugin>

// What the settings store needs of a tool box: which of its tools are
// shown, by action text.  Tool boxes implement it, so the store finds them
// among a window's children without knowing their class.
class QZYVToolVisibility
{
public:
    virtual ~QZYVToolVisibility() = default;

    virtual QVariantMap toolVisibility() const = 0;
    virtual void setToolVisibility(const QVariantMap &visibility) = 0;
};

#define QZYVToolVisibility_iid "org.glintwell.QZYVToolVisibility"
Q_DECLARE_INTERFACE(QZYVToolVisibility, QZYVToolVisibility_iid)

#endif // QZYVTOOLVISIBILITY_H
