// Edits of an outline through its character's selection marks: the frame
// every edit runs in, removal, single-point edits, append, rounding,
// translation and reading the byte form back.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvapplication.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "outline/char_contours.h"
#include "outline/char_record.h"
#include "outline/char_transforms.h"
#include "outline/point_entries.h"
#include "outline/rws_char.h"
#include "outline/selection_transfer.h"
#include "prefs/qzyvfilesettingsobject.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The text needs a %1, which receives the status after translation.
void reportFailure(const char *text, int status)
{
    QZYVApplication::message(
        QCoreApplication::translate("QZYVOutline", text).arg(status), true);
}

} // namespace

// Opens an edit; after true the caller must close it with finishEdit(). A negative pointsNeeded
// skips the capacity test and a negative marksKind leaves the marks alone. The points and contours
// kinds load the marks from m_selection, and any other value from 0 up sets selection kind 0.
bool QZYVOutline::prepareEdit(int pointsNeeded, int marksKind, bool saveOrigin)
{
    if (!outlineFlag() || !m_char)
        return false;
    if (pointsNeeded >= 0 && rws_char_get_point_capacity(m_char) < pointsNeeded) {
        updateBezierData();
        return false;
    }
    if (marksKind >= 0) {
        int status = 0;
        if (marksKind == RWS_SELECT_POINTS) {
            status = rws_char_set_selection(m_char, pointMarks(), RWS_SELECT_POINTS);
        } else if (marksKind == RWS_SELECT_CONTOURS) {
            status = rws_char_set_selection(m_char, contourMarks(), RWS_SELECT_CONTOURS);
        } else {
            rws_char_marks(m_char, 4);
            rws_char_set_selection_kind(m_char, 0);
        }
        if (status != 0) {
            updateBezierData();
            return false;
        }
    }
    // Saved last, as no failure can follow that would leave a saved origin without its restore.
    if (saveOrigin)
        rws_char_save_origin(m_char);
    return true;
}

// For the two int arguments, 0 or more means do it and a negative value means skip: removal passes
// -1, 0 to reload the selection without a header update, translate() passes 0, -1 for the reverse.
void QZYVOutline::finishEdit(int updateHeader, int reloadSelection, bool restoreOrigin,
                             bool dropInstructions)
{
    if (m_char) {
        if (updateHeader >= 0)
            rws_char_update_header(m_char, 0, 1);
        // The marks are read into m_selection before rws_char_marks() gets to touch them.
        if (reloadSelection >= 0) {
            selectionFromMarks(rws_char_get_marks(m_char), rws_char_get_selection_kind(m_char));
            rws_char_marks(m_char, 4);
        }
        if (restoreOrigin)
            rws_char_restore_origin(m_char);
        // Removal, append, the point edits, rounding and translation all ask for this, so no
        // edited outline keeps its old instruction block.
        if (dropInstructions)
            rws_char_set_instructions(m_char, nullptr);
    }
    // Comes after the steps above so that an override sees the edited character; the base version
    // does nothing.
    updateBezierData();
}

// Rebuilds the ranges from scratch but keeps selectionMode, so the next edit works in the same
// mode. Null marks leave the selection empty.
void QZYVOutline::selectionFromMarks(const int *marks, int flags)
{
    m_selection.ranges.clear();
    m_selection.position = m_selection.lowerBound;
    m_selection.anchorPoint = m_selection.upperBound;
    rwb_location_init(&m_selection.location);
    if (!marks || !m_char)
        return;
    // Contour marks hold one entry per contour and select all its points: if contour 1 covers
    // points 4-9, the marks 0, 1 select 4-9. Point marks 0, 1, 1, 0 select points 1 and 2.
    if (flags & RWS_SELECT_CONTOURS) {
        const int count = rws_char_contour_count(m_char);
        for (int i = 0; i < count; ++i) {
            int first, last;
            if (marks[i] && contourRange(i, &first, &last))
                m_selection.addRange(
                    {unsigned(std::min(first, last)), unsigned(std::max(first, last))});
        }
    } else {
        const int count = pointCount();
        for (int i = 0; i < count; ++i)
            if (marks[i])
                m_selection.addRange({unsigned(i), unsigned(i)});
    }
}

namespace {

// The range 5-8 gives 4. An element without a valid range counts 0, so it does not move the
// running totals below.
int elementSize(const QZYVOutline &o, int n)
{
    int first, last;
    return o.elementRange(n, &first, &last) ? last - first + 1 : 0;
}

} // namespace

// With an element list only whole elements can be removed; a partly selected one is refused before
// anything changes, since its remaining size would not be known here. The new list is built before
// the points go, because elementRange() needs the old entries and point count.
bool QZYVOutline::removeSelection()
{
    QZYVOutlineElements kept;
    if (m_elements) {
        bool noPartial = false;
        if (!hasSelectedElements(&noPartial) || !noPartial)
            return false;
        kept.setName(m_elements->name().constData());
        // Renumbers the elements that stay. With sizes 5, 4 and 3 and the middle one removed, the
        // first points become 0 and 5, where the last element used to start at 9.
        int running = 0;
        for (int n = 0; n < m_elements->count(); ++n) {
            if (isElementSelected(n))
                continue;
            QZYVOutlineElement e = m_elements->element(n);
            e.firstPoint = running;
            running += elementSize(*this, n);
            kept.addElement(e);
        }
    }
    // Mode 1 removes single points and modes 2 to 4 whole contours; any other mode changes
    // nothing.
    const int mode = m_selection.selectionMode;
    int status = 0;
    if (mode == 1) {
        if (!prepareEdit(-1, RWS_SELECT_POINTS, false))
            return false;
        status = rwb_remove_selected_points(m_char);
        if (status != 0)
            reportFailure("[ERROR] rwb_remove_selected_points() failed with error code %1.",
                          status);
    } else if (mode >= 2 && mode <= 4) {
        if (!prepareEdit(-1, RWS_SELECT_CONTOURS, false))
            return false;
        status = rwb_remove_selected_contours(m_char);
        if (status != 0)
            reportFailure("[ERROR] rwb_remove_selected_contours() failed with error code %1.",
                          status);
    } else {
        return false;
    }
    // Runs after a failure too, since prepareEdit() has already set the marks and the character
    // may have changed.
    finishEdit(-1, 0, false, true);
    if (status != 0)
        return false;
    // Swapped in only after the points are gone, so a failed removal keeps the old list.
    if (m_elements)
        setElements(&kept);
    return true;
}

// One frame for the four single-point edits; flag is ignored by the
// routines that take none.
static bool runPointEdit(QZYVOutline &o, rws_char *c, float x, float y, int flag,
                         int32_t (*withFlag)(rws_char *, float, float, int32_t),
                         int32_t (*plain)(rws_char *, float, float), const char *text)
{
    // The selection is passed to the core as point marks. The caller gives exactly one routine:
    // plain is called only when withFlag is null.
    if (!o.prepareEdit(-1, RWS_SELECT_POINTS, false))
        return false;
    rws_char_save_origin(c);
    int status = withFlag ? withFlag(c, x, y, flag) : plain(c, x, y);
    // finishEdit() would discard this status, so the header is updated here, where a failure
    // counts for the result, and finishEdit() gets -1.
    if (status == 0)
        status = rws_char_update_header(c, 0, 1);
    o.finishEdit(-1, 0, false, true);
    rws_char_restore_origin(c);
    if (status != 0)
        reportFailure(text, status);
    return status == 0;
}

bool QZYVOutline::shiftPoint(double x, double y, int flag)
{
    return runPointEdit(*this, m_char, float(x), float(y), flag, rwb_shift_point, nullptr,
                        "[ERROR] Shift point failed with error code %1.");
}

bool QZYVOutline::insertPoint(double x, double y, int flag)
{
    return runPointEdit(*this, m_char, float(x), float(y), flag, rwb_insert_point, nullptr,
                        "[ERROR] Insert point failed with error code %1.");
}

bool QZYVOutline::deletePoint(double x, double y)
{
    return runPointEdit(*this, m_char, float(x), float(y), 0, nullptr, rwb_delete_point,
                        "[ERROR] Delete point failed with error code %1.");
}

bool QZYVOutline::changePointLabel(double x, double y)
{
    return runPointEdit(*this, m_char, float(x), float(y), 0, nullptr, rwb_change_point_label,
                        "[ERROR] Change point label failed with error code %1.");
}

// Refuses to append an outline to itself. When this outline has an element list, its successor is
// prepared first, so that a partly selected element in other stops the append before any point is
// added.
bool QZYVOutline::appendSelection(QZYVOutline &other)
{
    if (!other.m_char || &other == this)
        return false;
    QZYVOutlineElements added;
    if (m_elements) {
        added = *m_elements;
        // Appended points follow the present ones, so numbering starts at the current count: with
        // 12 points here and selected elements of 4 and 3 points in other, the new first points
        // are 12 and 16.
        int running = pointCount();
        // An outline without a list comes in as a single element, named by its character code and
        // placed at its left side bearing and lowest y.
        if (!other.m_elements) {
            QZYVOutlineElement e;
            e.code = rws_char_get_code(other.m_char);
            e.firstPoint = running;
            e.x = float(rws_char_get_lsb(other.m_char));
            e.y = float(rws_char_get_ymin(other.m_char));
            added.addElement(e);
        } else {
            bool noPartial = false;
            other.hasSelectedElements(&noPartial);
            if (!noPartial)
                return false;
            for (int n = 0; n < other.m_elements->count(); ++n) {
                if (!other.isElementSelected(n))
                    continue;
                QZYVOutlineElement e = other.m_elements->element(n);
                e.firstPoint = running;
                running += elementSize(other, n);
                added.addElement(e);
            }
        }
    }
    // The preferences are loaded on first use, which must happen before options is handed to the
    // core.
    if (!fileSettingsInstance.loaded)
        fileSettingsInstance.checkPrefs();
    const rwb_ocp *options = &fileSettingsInstance.prefs.ocp;
    // The mode of other decides, not that of this outline, because its selection is what gets
    // copied.
    const int mode = other.m_selection.selectionMode;
    int status = 0;
    if (mode == 1) {
        // Only point mode marks this outline's own selection as well, and saves the origin that
        // the matching finishEdit() restores. Contour mode opens with kind 0 instead.
        if (!prepareEdit(-1, RWS_SELECT_POINTS, true))
            return false;
        rws_char_set_selection(other.m_char, other.pointMarks(), RWS_SELECT_POINTS);
        status = rwb_append_selected_points(m_char, other.m_char, options);
        if (status != 0)
            reportFailure("[ERROR] rwb_append_selected_points() failed with error code %1.",
                          status);
        finishEdit(-1, 0, true, true);
    } else if (mode >= 2 && mode <= 4) {
        if (!prepareEdit(-1, 0, false))
            return false;
        rws_char_set_selection(other.m_char, other.contourMarks(), RWS_SELECT_CONTOURS);
        status = rwb_append_selected_contours(m_char, other.m_char, options);
        if (status != 0)
            reportFailure("[ERROR] rwb_append_selected_contours() failed with error code %1.",
                          status);
        finishEdit(-1, 0, false, true);
    } else {
        return false;
    }
    // The edit is closed by now, and on failure the element list stays as it was.
    if (status != 0)
        return false;
    if (m_elements)
        setElements(&added);
    return true;
}

// No marks are loaded or read back, so the selection stays as it is, while the header is updated
// for the new coordinates.
bool QZYVOutline::roundPoints(int mode)
{
    if (!prepareEdit(pointCount(), -1, false))
        return false;
    const int status = rws_char_round(m_char, mode);
    finishEdit(0, -1, false, true);
    return status == 0;
}

// Moving points changes no index, so the selection ranges and the elements' first points remain
// valid without a reload.
bool QZYVOutline::translate(float dx, float dy)
{
    if (!prepareEdit(pointCount(), -1, false))
        return false;
    rwb_translate(m_char, 1, dx, dy);
    finishEdit(0, -1, false, true);
    return true;
}

// Replaces the points, selection and element list with those of the byte form. A total of 0
// rejects the form before anything is changed.
void QZYVOutline::fromData(const void *bytes, unsigned *size)
{
    if (!size)
        return;
    uint64_t l1 = 0, l2 = 0, l3 = 0;
    const uint64_t total = outlineFormLengths(bytes, *size, &l1, &l2, &l3);
    if (total == 0 || !outlineFlag() || !m_char) {
        *size = 0;
        return;
    }
    const char *b = static_cast<const char *>(bytes);
    // Remembered because reading the record may replace the units; they are put back at the end,
    // so the outline keeps its own.
    const int units = rws_char_get_units(m_char, 0);
    rws_record_size_t read = rws_record_size_t(l1);
    // Each part reports how much it read, and the sum must match the total. A failed record counts
    // 0, so size ends as 0 even though the later parts are still read into the outline.
    if (rws_char_from_record(m_char, b + 4, &read) != 0)
        read = 0;
    unsigned s = unsigned(l2);
    // The offsets skip the length words passed so far. With l1 = 100 and l2 = 20 the record starts
    // at 4, the selection at 108 and the element list at 132.
    m_selection.fromData(b + l1 + 8, &s);
    uint64_t readL3 = 0;
    if (l3 > 0) {
        QZYVOutlineElements list;
        unsigned e = unsigned(l3);
        list.fromData(b + l1 + l2 + 12, &e);
        readL3 = e;
        setElements(&list);
    } else {
        // A form without elements also removes a list the outline had, as its first points would
        // refer to the former points.
        setElements(nullptr);
    }
    *size = uint64_t(read) + s + readL3 + 12 == total ? unsigned(total) : 0u;
    rws_char_set_units(m_char, units);
    updateBezierData();
}
