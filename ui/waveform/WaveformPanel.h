#pragma once

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QScrollBar;
class WaveformView;

// The detail waveform with what works it: a scrollbar under it and a row of zoom buttons, the dB toggle and the
// two snap options. The scrollbar and the view move together. GUI thread only.
class WaveformPanel : public QWidget
{
    Q_OBJECT
public:
    explicit WaveformPanel(QWidget* parent = nullptr);

    WaveformView& view() const { return *m_view; }
    QScrollBar& scrollBar() const { return *m_scrollBar; }
    QAbstractButton& zoomInButton() const { return *m_zoomIn; }
    QAbstractButton& zoomOutButton() const { return *m_zoomOut; }
    QAbstractButton& zoomToClipButton() const { return *m_zoomToClip; }
    QAbstractButton& wholeFileButton() const { return *m_wholeFile; }
    QAbstractButton& decibelsButton() const { return *m_decibels; }
    QCheckBox& snapToZeroBox() const { return *m_snapToZero; }
    QCheckBox& snapToBeatBox() const { return *m_snapToBeat; }

private:
    QWidget* buildTools();
    void followView();

    WaveformView* m_view = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QAbstractButton* m_zoomIn = nullptr;
    QAbstractButton* m_zoomOut = nullptr;
    QAbstractButton* m_zoomToClip = nullptr;
    QAbstractButton* m_wholeFile = nullptr;
    QAbstractButton* m_decibels = nullptr;
    QCheckBox* m_snapToZero = nullptr;
    QCheckBox* m_snapToBeat = nullptr;
};
