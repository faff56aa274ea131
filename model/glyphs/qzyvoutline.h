#ifndef QZYVOUTLINE_H
#define QZYVOUTLINE_H

#include "model/glyphs/qzyvoutlineselection.h"
#include "model/nodes/zyvselection.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <cstdint>

struct point_detail;
struct rws_char;
struct rwb_location;
struct QZYVPaintContext;
class QPainter;
class QPainterPath;
class QTransform;
class QZYVCharViewSettings;
class QZYVClipboard;
class QZYVOutlineElements;
class QZYVOutlinePaths;

// Marks one entry per index of n: 1 when s holds it.  Null for n = 0.
int *fillMarkArray(QVector<int> &marks, int n, const zyvselection<unsigned int> &s);

// Whether a and b hold the same ranges.
bool sameRanges(const zyvselection<unsigned int> &a, const zyvselection<unsigned int> &b);
// Adds to s the points from `from` to `to` of the character, walking its
// contours from the one of `from` towards the one of `to`; a closed
// contour's first and last points go together.
void selectPointRun(rws_char *c, zyvselection<unsigned int> &s, unsigned from, unsigned to);

// A glyph outline of the glyph view: its points in a character object of the
// outline core, a cubic copy that painting and contour tests read, an
// optional element list, its own selection and the mark arrays handed to
// the core by the edits.  One class per outline kind derives from it.
//
// Point and contour indices are 0-based indices into the character object.
// Positions handed to the hit tests are painter coordinates.
class QZYVOutline
{
public:
    // Outline types: the index of the kind-name table.
    enum { NoOutline = 0, UnknownOutline = 1, QSplineOutline = 2, BezierOutline = 3,
           PelionOutline = 4 };

    QZYVOutline(int count, const float *xs, const float *ys, const short *types,
                const unsigned *instructions, int charCode, double advanceWidth, double lsb,
                double verticalAdvance, double tsb, int unitsPerEm, int kind);
    virtual ~QZYVOutline();

    QZYVOutline(const QZYVOutline &) = delete;
    QZYVOutline &operator=(const QZYVOutline &) = delete;

    virtual int outlineType() const { return UnknownOutline; }
    virtual void drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                                const QZYVCharViewSettings &settings);
    virtual void drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                                     const QZYVCharViewSettings &settings);
    virtual void drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                                    const QZYVCharViewSettings &settings);
    // Released by the caller with releaseDetailRecords.
    virtual point_detail *detailRecords() { return nullptr; }
    virtual void releaseDetailRecords(point_detail **array) { (void)array; }
    virtual void drawSelection(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                               unsigned last, point_detail *details);
    virtual QZYVOutline *clone() const = 0;
    // The gate the edits ask first.
    virtual bool outlineFlag() const { return true; }
    virtual void updateBezierData() {}

    rws_char *character() const { return m_char; }
    rws_char *cubic() const { return m_cubic; }
    const QZYVOutlineElements *elements() const { return m_elements; }
    QZYVOutlineSelection &selection() { return m_selection; }
    const QZYVOutlineSelection &selection() const { return m_selection; }
    int pointCount() const;

    // Contours and elements.
    int contourOfPoint(int point) const;
    bool contourRange(int contour, int *first, int *last, bool *closed = nullptr) const;
    bool cubicContourRange(int contour, int *first, int *last, bool *closed = nullptr) const;
    bool contourRangeOfPoint(int point, int *first, int *last, bool *closed = nullptr) const;
    bool isContourInside(int a, int b) const;
    int outermostContour(int contour, const zyvselection<unsigned int> &contours) const;
    int findElement(int code, int from) const;
    bool elementRange(int n, int *first, int *last) const;
    bool elementOrigin(int n, float *x, float *y) const;
    void setElements(const QZYVOutlineElements *list);

    // Selection.
    void applySelection(const QZYVOutlineSelection &saved);
    bool isWholeSelected() const;
    void selectContourOfPoint(int point, zyvselection<unsigned int> &s) const;
    // Whole contours of the contour modes added to s.
    void collectSelection(QZYVOutlineSelection &s) const;
    zyvselection<unsigned int> selectedContours(const QZYVOutlineSelection &s) const;
    zyvselection<unsigned int> selectedPoints(const QZYVOutlineSelection &s) const;
    // Refilled from the outline's selection; null without contours / points.
    int *contourMarks();
    int *pointMarks();
    // Leaves the character's selection marks set to the selected points.
    void selectionBounds(double *xmin, double *xmax, double *ymin, double *ymax);
    // untouched (when false is answered): no point of the element selected.
    bool isElementSelected(int n, bool *untouched = nullptr) const;
    bool hasSelectedElements(bool *noPartial = nullptr) const;
    bool selectionIsWhole() const;
    bool canPaste(const QZYVClipboard &payload) const;
    void paintSelection(const QZYVOutlineSelection &s, QPainter *painter,
                        const QZYVPaintContext &pc) const;

    // Pointer selection.  flags: requested mode in bits 0-2 (4: the
    // current one), 0x08 look for a curve location, 0x10 replace, 0x20 and
    // 0x40 the add/remove behaviours, 0x80 a click at position, 0x100 a
    // rectangle to corner; out 0x200 something hit, 0x400 it is selected.
    // True when result differs from current.
    bool updateSelection(QZYVOutlineSelection &result, int *flags,
                         const QZYVOutlineSelection &current, const double position[2],
                         const double corner[2], double tolerance,
                         const QZYVPaintContext &pc) const;
    void setContoursSelected(const zyvselection<unsigned int> &contours,
                             QZYVOutlineSelection &target, bool add, bool expand) const;
    // Point i, with its closing twin when it is one end of a closed contour.
    void selectPoint(int i, zyvselection<unsigned int> &s) const;
    void setPointSelection(int i, zyvselection<unsigned int> &s) const;
    void selectNearestPoint(const QPointF &p, const QZYVPaintContext &pc,
                            zyvselection<unsigned int> &s, double tolerance) const;
    int elementAt(const QPointF &p, const QZYVPaintContext &pc, double tolerance) const;
    bool elementsInRect(const QRectF &r, const QZYVPaintContext &pc,
                        zyvselection<unsigned int> &out, double tolerance) const;

    // Hit tests.
    int nearestPoint(double px, double py, const QZYVPaintContext &pc, double radius) const;
    bool locate(const QPointF &p, const QZYVPaintContext &pc, rwb_location &where,
                double radius) const;
    int hitTest(const QPointF &p, const QZYVPaintContext &pc, double radius) const;
    bool selectPointsInRect(const QRectF &r, const QZYVPaintContext &pc,
                            zyvselection<unsigned int> &s, double radius) const;
    bool selectElementsAt(const QPointF &p, const QZYVPaintContext &pc,
                          zyvselection<unsigned int> &s, double radius) const;
    void selectContourAt(const QPointF &p, const QZYVPaintContext &pc,
                         zyvselection<unsigned int> &s, double radius) const;

    // Painter paths of the cubic copy.
    bool contourPath(QPainterPath &path, int contour, const QZYVPaintContext &pc) const;
    void buildContourPaths(QZYVOutlinePaths &set, const QZYVPaintContext &pc,
                           const int *contourMask, const QRectF *clip) const;

    // Byte form: record, selection and element list, each after its length.
    void toData(void *buffer, unsigned *size) const;
    // size: bytes available in; the total read out, 0 for a short or
    // inconsistent form.
    void fromData(const void *bytes, unsigned *size);

    // Edits through the character's marks.  Each answers false when it did
    // not run or its routine failed (the failure reported).
    bool prepareEdit(int pointsNeeded, int marksKind, bool saveOrigin);
    void finishEdit(int updateHeader, int reloadSelection, bool restoreOrigin,
                    bool dropInstructions);
    // flags 0x20: marks per contour, else per point.
    void selectionFromMarks(const int *marks, int flags);
    bool removeSelection();
    bool shiftPoint(double x, double y, int flag);
    bool insertPoint(double x, double y, int flag);
    bool deletePoint(double x, double y);
    bool changePointLabel(double x, double y);
    // Appends other's selection (other's marks are set for the routine).
    bool appendSelection(QZYVOutline &other);
    bool roundPoints(int mode);
    bool translate(float dx, float dy);

    // Flags of transformSelection, or-ed together.
    enum TransformFlag {
        DragSingle = 0x1,      // a translation drags the points one by one, never the located curve
        KeepStems = 0x2,       // an axis-parallel scaling keeps the stem widths
        EngineOption = 0x4,    // the stem engine's option word 1
        DragConstrained = 0x8, // the constrained drag
        DragHandles = 0x10,    // the handle drag
        NewMetrics = 0x20,     // new metrics from the mapped metric box
    };
    // Applies matrix to the selection as flags (TransformFlag) ask.  False
    // when nothing was done or the result was refused (the outline then
    // stays as it was).
    bool transformSelection(const QTransform &matrix, int flags);

    // Stems the recognition finds on a copy of the character, drawn with
    // their widths as the guide flags 0x80 to 0x800 of settings ask.
    void drawStems(QPainter *painter, const QZYVPaintContext &pc,
                   const QZYVCharViewSettings &settings) const;

    // Clipboard.
    bool acceptsKindName(const char *name) const;
    void copyToClipboard(QZYVClipboard &payload) const;

protected:
    // The points, instruction block, code, metrics and units of source (the
    // default units when it has none) with the given character kind.
    QZYVOutline(rws_char *source, int defaultUnits, int kind);
    // What a clone carries beyond the points: flag 15 and the selection.
    void takeCloneState(const QZYVOutline &source);
    // m_cubic (created when missing) holding a copy of m_char; null when
    // that fails.
    rws_char *copyForCubic();
    // Reports a failed refresh of the cubic copy.
    static void reportCubicFailure();
    // At most 100 marks of the finder, drawn as inflection or flat-curve marks.
    void drawFinderMarks(QPainter *painter, const QZYVPaintContext &pc, int finder,
                         bool inflection) const;
    // The short mark of a single selected point; false when out of range.
    bool drawSinglePoint(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                         unsigned last) const;

    rws_char *m_char = nullptr;
    rws_char *m_cubic = nullptr;
    QZYVOutlineElements *m_elements = nullptr;
    QZYVOutlineSelection m_selection;
    QVector<int> m_contourMarks;
    QVector<int> m_pointMarks;
};

#endif // QZYVOUTLINE_H
