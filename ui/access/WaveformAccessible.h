#pragma once

class QAccessibleInterface;
class WaveformView;

// The detail waveform as assistive technology sees it: a group whose three value parts are the clip's start,
// its end and the playhead, a change acting as a finished drag of that edge or, for the playhead, a click.
QAccessibleInterface* newWaveformAccessible(WaveformView* view);
