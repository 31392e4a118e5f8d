// Deferred painting, shared by the surface's fills and the stretch copies:
// between BeginDeferredPaint(s) and EndDeferredPaint(s) their paints onto s
// are queued, and the queue is painted at the end (video.h).
#pragma once
#include "platform/scaling.h"
#include "platform/video.h"

// Whether paints onto s go to the queue now rather than to its pixels.
bool Deferring(const Surface* s);
// Paints the queue now, so that the deferred surface's pixels can be read.
void PaintDeferred();
// Queues a fill of the region on the deferred surface; whole: the fill of
// Clear, every pixel.
void QueueFill(const Region& rgn, Color c, bool whole);
// Queues a stretch copy onto the deferred surface; false when it touches no
// pixel.
bool QueueStretch(Stretch st);
