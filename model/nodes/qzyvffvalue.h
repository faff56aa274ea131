#ifndef QZYVFFVALUE_H
#define QZYVFFVALUE_H

#include "model/nodes/qzyvffnode.h"

#include <QByteArray>
#include <QString>

class QZYVValidator;

// A leaf of the font-file tree: one typed value kept in four agreeing forms
// (display text, 8-bit data, integer, real).  The validator it owns types
// the value, limits its range and converts between the forms.
class QZYVffValue : public QZYVffNode
{
    Q_OBJECT

public:
    // Text value.
    QZYVffValue(QZYVffNode *parent, const QString &text, const char *name, int access);
    // Byte string of a declared length.
    QZYVffValue(QZYVffNode *parent, int length, const char *bytes, const char *name, int access);
    // Integer of a validator type.
    QZYVffValue(QZYVffNode *parent, int type, int value, bool hex, const char *name, int access);
    // Real of type 18 (single) or 19 (double precision).
    QZYVffValue(QZYVffNode *parent, int type, double value, const char *name, int access);
    ~QZYVffValue() override;
    void dumpXml(QTextStream &stream, uint32_t itemLimit, const char *attributeName = nullptr,
                 const char *attributeValue = nullptr) override;

    int type() const;
    bool isHexDisplay() const;
    int length() const;
    void setType(int type);
    void setLength(int length);
    int setHexDisplay(bool hex);

    // The display text, re-derived first after a change of type, flags or
    // length.
    QString text();

    // Assignments that leave the node unmarked.
    void assignText(const QString &text);
    void assignInteger(int value);
    void assignReal(double value);
    void assignData(const char *bytes, int size);

    // Assignments that mark the node changed when its text changes.
    void setText(const QString &text);
    void setInteger(int value);
    void setReal(double value);

    QZYVValidator *validator;
    QByteArray data;
    int integer = 0;
    double real = 0.0;

private:
    void takeInteger(int value);
    void takeReal(double value);
    QString pathText();
    void reportError(const QString &text);
    template <typename Assign>
    void notify(Assign assign);

    // Read through text(), which keeps it current.
    QString m_text;
};

#endif // QZYVFFVALUE_H
