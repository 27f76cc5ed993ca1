#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Coder.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Image.h"
#include "ui/slider/WaveformPeaks.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;

// Names of the notifications a slider posts, with the slider as object. The texts are what observers and
// older archives know them by, so their spelling stays as it is.
inline const QString SliderSetCursorCurrentPosition = QStringLiteral("ChangeCursorCurrentPositionNotification");
inline const QString SliderSetSelectionRangeStartPosition =
    QStringLiteral("ChangeSelectionRangeStartPositoiinNotification");
inline const QString SliderSetSelectionRangeEndPosition = QStringLiteral("ChangeSelectionRageEndPositionNotification");
inline const QString SliderSetCursorCurrentPositionByMouseDown =
    QStringLiteral("SliderSetCursorCurrentPositionByMouseDown");
inline const QString SliderSetCursorCurrentPositionByMouseDragged =
    QStringLiteral("SliderSetCursorCurrentPositionByMouseDragged");
inline const QString SliderSetCursorCurrentPositionByMouseUp =
    QStringLiteral("SliderSetCursorCurrentPositionByMouseUp");
// User-info key of the ByMouseDown and ByMouseDragged notifications: the pointer time as "%f" text.
inline const QString SliderCurrentPosKey = QStringLiteral("currentPos");

enum DragAction : std::int32_t { DragActionNone = 0, DragActionCursor = 1, DragActionStart = 2, DragActionEnd = 3 };

// The parts assistive technology sees as a slider's children, in this order.
inline constexpr DragAction SliderAccessibleParts[] = {DragActionStart, DragActionEnd, DragActionCursor};

// A timeline of length totalDuration with a selected range and a play cursor. Geometry is y-up in the
// view's own points; times are seconds as 32-bit floats. Main thread only.
class Slider : public QWidget
{
    Q_OBJECT

public:
    // A stretch of the timeline worth pointing out, such as a suggested clip, marked with its number.
    struct MarkedRange {
        float start = 0.0f;
        float end = 0.0f;
        int number = 0;
    };

    // initWithFrame: `frame` is in the parent's y-up coordinates.
    explicit Slider(const Rect& frame = Rect(), QWidget* parent = nullptr);
    ~Slider() override;

    // A slider read from an archive, or nullptr when the archive holds no usable slider.
    static std::unique_ptr<Slider> initWithCoder(Coder& coder);
    void encodeWithCoder(Coder& coder) const;
    // Always a plain Slider, whatever the source's class; nobody's child.
    std::unique_ptr<Slider> copyWithZone() const;

    bool isOpaque() const { return true; }

    bool setEnableSlider(bool enable);
    bool enableSlider() const { return m_enableSlider; }
    void setCanEdit(bool canEdit);
    bool canEdit() const { return m_canEdit; }
    void setUseCursor(bool useCursor);
    bool useCursor() const { return m_useCursor; }
    void setCanDraggedSelection(bool canDraggedSelection);
    bool canDraggedSelection() const { return m_canDraggedSelection; }
    void setShowDraggedImage(bool showDraggedImage);
    bool showDraggedImage() const { return m_showDraggedImage; }
    void setIsVolumeSlider(bool isVolumeSlider);
    bool isVolumeSlider() const { return m_isVolumeSlider; }
    void setIsProgressSlider(bool isProgressSlider);

    float totalDuration() const { return m_totalDuration; }
    float currentPosition() const { return m_currentPosition; }
    float selectionRangeStartPosition() const { return m_selectionRange[0]; }
    float selectionRangeEndPosition() const { return m_selectionRange[1]; }
    void setTotalDuration(float duration);
    void setCurrentPosition(float position);
    void setSelectionRangeStartPosition(float position);
    void setSelectionRangeEndPosition(float position);
    // Moves the clip's start or end, or the play cursor, as a finished gesture of the user's would, and tells
    // observers so: how assistive technology sets a value. Times outside the timeline are clamped to it.
    void setPositionByUser(DragAction part, float position);

    std::int32_t dragAction() const { return m_dragAction; }
    bool bMouseDown() const { return m_bMouseDown; }
    bool bMouseDragged() const { return m_bMouseDragged; }

    float convertTimesToPixels(float time) const;
    float convertPixelsToTimes(float x) const;

    Rect sliderRegion() const;
    Rect sliderUpperCursorRegion() const;
    Rect imageCursorRegion() const;

    const Image& imageBackground() const { return m_imageBackgroundEnabled; }
    const Image& imageBackgroundDisabled() const { return m_imageBackgroundDisabled; }
    const Image& imageCursor() const { return m_imageCursor; }
    const Image& imageForeground() const { return m_imageForeground; }
    const Image& imageLeftTriangle() const { return m_imageLeftTriangle; }
    const Image& imageRightTriangle() const { return m_imageRightTriangle; }
    const Image& imageUpperCursor() const { return m_imageUpperCursor; }
    const Image& imageHoleBackground() const { return m_imageHoleBackground; }
    void setImageBackground(const Image& image);
    void setImageBackgroundDisabled(const Image& image);
    void setImageCursor(const Image& image);
    void setImageForeground(const Image& image);
    void setImageLeftTriangle(const Image& image);
    void setImageRightTriangle(const Image& image);
    void setImageUpperCursor(const Image& image);
    void setImageHoleBackground(const Image& image);
    // Loaders keep the stored image when the file does not yield a valid one.
    void setImageBackgroundByPath(const QString& path);
    void setImageBackgroundDisabledByPath(const QString& path);
    void setImageCursorByPath(const QString& path);
    void setImageForegroundByPath(const QString& path);
    void setImageLeftTriangleByPath(const QString& path);
    void setImageRightTriangleByPath(const QString& path);
    void setImageUpperCursorByPath(const QString& path);
    void setImageHoleBackgroundByPath(const QString& path);

    // The file's waveform, drawn on the bar under the band; an empty one draws nothing. Peaks can arrive in parts.
    void setWaveform(const WaveformPeaks& peaks);
    void mergeWaveform(int first, const std::vector<float>& lows, const std::vector<float>& highs);
    const WaveformPeaks& waveform() const { return m_waveform; }
    // Drawn as numbered strips along the top of the bar; the one numbered `chosen` stands out (0: none does).
    void setMarkedRanges(std::vector<MarkedRange> ranges, int chosen = 0);
    const std::vector<MarkedRange>& markedRanges() const { return m_markedRanges; }
    int chosenRange() const { return m_chosenRange; }

    // Drawing, on any canvas the size of the view; paintEvent hands in a painter-backed one.
    void drawRect(Canvas& canvas, const Rect& dirtyRect);
    void drawHoleBackground(Canvas& canvas);
    void drawBltImage(Canvas& canvas, const Image& image, const Rect& dstRect);
    Rect drawBackground(Canvas& canvas, Point point);
    void drawWaveform(Canvas& canvas, Point point);
    Rect drawForeground(Canvas& canvas, Point point);
    void drawCursor(Canvas& canvas, Point point);
    void drawMarkedRanges(Canvas& canvas, Point point);
    virtual void drawItem(Canvas& canvas);
    // The image a press grabs a handle by (DragActionStart or DragActionEnd); empty where handles have none.
    virtual Rect handleImageRegion(DragAction handle) const;
    virtual void drawLeftTriangleByPosition(Canvas& canvas, float y);
    virtual void drawRightTriangleByPosition(Canvas& canvas, float y);
    void drawSelectionRange(Canvas& canvas);
    std::int32_t drawSplitLineByPosition(Canvas& canvas, float y);

    // Event methods, fed by Qt's handlers below; positions arrive in Qt's y-down coordinates.
    void mouseDown(const QMouseEvent* event);
    void mouseDragged(const QMouseEvent* event);
    void mouseUp(const QMouseEvent* event);
    void keyDown(QKeyEvent* event);
    void moveLeft(QObject* sender = nullptr);
    void moveRight(QObject* sender = nullptr);
    bool acceptsFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();

    void setNeedsDisplay();

signals:
    // What each notification above means, for receivers that connect to one slider rather than listen to all:
    // the selection's start ("ChangeSelectionRangeStartPositoiinNotification") or end moved, the play cursor
    // was set, and the pointer went down on the timeline, dragged the cursor to `time`, or was released.
    void selectionRangeStartPositionChanged();
    void selectionRangeEndPositionChanged();
    void cursorCurrentPositionChanged();
    void cursorPressed(float time);
    void cursorDragged(float time);
    void cursorReleased();

protected:
    struct Unarchived {
    };
    // All fields empty, NO or 0: the state an archive is decoded into.
    Slider(Unarchived, QWidget* parent);
    bool initFromCoder(Coder& coder);

    // The bounds' width and height, in points.
    float boundsWidth() const;
    float boundsHeight() const;
    float barHeight() const;
    float handleStripHeight() const;
    // Draws `image` whole into `dest` with source-over; an empty destination draws nothing.
    void drawWholeImage(Canvas& canvas, const Image& image, const Rect& dest, CompositeOp op = CompositeOp::SourceOver);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setUpWidget();
    // The marked ranges' numbers, over what the canvas drew.
    void drawRangeNumbers(QPainter& painter) const;
    float markTop() const;
    Point locationInView(const QMouseEvent* event) const;
    // A press on a handle's image: that handle is picked and nothing moves.
    bool grabHandle(Point location);
    // Where the grabbed handle's edge goes with the pointer at x: moved by the pointer's travel, within the file.
    float grabbedEdgeTime(float x) const;
    void interpretKeyEvents(QKeyEvent* event);
    // Emits the signal of `name` and posts the notification.
    void post(const QString& name);
    void emitFor(const QString& name, float time);
    void announceSelection();
    void announceValue(DragAction part, float value);
    void postWithPointerTime(const QString& name, float time);
    bool isWithinTimeline(float position) const;
    bool pressInProgress() const { return m_bMouseDown || m_bMouseDragged; }
    bool isInWindow() const;
    void replaceImage(Image& field, const Image& image);
    void loadImage(Image& field, const QString& path);
    void decodeKeyed(Coder& coder);
    void decodeSequential(Coder& coder);

    Image m_imageBackgroundDisabled;
    Image m_imageBackgroundEnabled;
    Image m_imageSelection;
    Image m_imageCursor;
    Image m_imageForeground;
    Image m_imageLeftTriangle;
    Image m_imageRightTriangle;
    Image m_imageUpperCursor;
    Image m_imageHoleBackground;
    bool m_enableSlider = false;
    float m_selectionRange[2] = {0.0f, 0.0f};
    float m_totalDuration = 0.0f;
    float m_currentPosition = 0.0f;
    std::int32_t m_dragAction = DragActionNone;
    bool m_canEdit = false;
    bool m_useCursor = false;
    bool m_canDraggedSelection = false;
    bool m_showDraggedImage = false;
    bool m_isVolumeSlider = false;
    bool m_bMouseDown = false;
    bool m_bMouseDragged = false;
    bool m_isProgressSlider = false;
    // A handle grabbed by its image moves by the pointer's travel from the press, not to the pointer.
    bool m_handleGrabbed = false;
    float m_grabX = 0.0f;
    float m_grabEdge = 0.0f;
    WaveformPeaks m_waveform;
    std::vector<MarkedRange> m_markedRanges;
    int m_chosenRange = 0;
    float m_markBase = 0.0f;
};
