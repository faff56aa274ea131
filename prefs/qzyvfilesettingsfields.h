#ifndef QZYVFILESETTINGSFIELDS_H
#define QZYVFILESETTINGSFIELDS_H

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class QZYVFileSettings;
class QZYVLayoutSelector;
class QZYVValidator;

// The widgets of one file settings page; a page leaves out those it does not
// have, and load and store touch only the fields behind the widgets given.
struct QZYVFileSettingsFields
{
    QCheckBox *autosave = nullptr;
    QLineEdit *timeout = nullptr;        // seconds
    const QZYVValidator *interval = nullptr;
    QLineEdit *tolerance = nullptr;
    QLineEdit *doublePoint = nullptr;
    QLineEdit *extremePoint = nullptr;
    const QZYVValidator *real = nullptr;
    QZYVLayoutSelector *chooser = nullptr;
    QCheckBox *importEncoding = nullptr;
    QCheckBox *subroutinize = nullptr;

    void load(const QZYVFileSettings &prefs) const;
    void store(QZYVFileSettings &prefs) const;
};

// Longest backup interval in seconds whose milliseconds fit the record.
enum { MaxAutosaveSeconds = 2147483 };

// The validators start as free text and are switched to their value type.
void setupIntervalValidator(QZYVValidator &validator, QLineEdit *edit);
void setupToleranceValidator(QZYVValidator &validator, QLineEdit *tolerance,
                             QLineEdit *doublePoint, QLineEdit *extremePoint);
// An encoding-file chooser on the path edit, driven by the two buttons.
QZYVLayoutSelector *createEncodingChooser(QWidget *page, QLineEdit *path, QPushButton *browse,
                                          QPushButton *clear);

#endif // QZYVFILESETTINGSFIELDS_H
