#pragma once

#include <QtGlobal>

// The easing curves of the animation kit: each gives the value of an animated
// quantity at a moment of its animation, in the parameter form (t, b, c, d):
// t the time elapsed since the start, b the value at the start, c the total
// change and d the duration, in the same unit as t. Each curve gives b at
// t = 0 and b + c at t = d; Back and Elastic overshoot in between.
//
// Nothing is validated: d = 0 is the caller's fault, and t is not clamped, so
// a time beyond the ends continues the curve. The circular curves take the
// square root of a negative number outside their range (easeInCirc beyond
// t = d, easeOutCirc beyond 2d, easeInOutCirc beyond 1.5d, and the mirrored
// times before the start) and then answer NaN; callers that need a whole
// number must test the answer for being finite.
namespace krax::graphics::AKEasing {

// The number of curves getEaseValue selects from, indices 0 to kCurveCount - 1.
inline constexpr qint32 kCurveCount = 31;

// The curve of the given index at (t, b, c, d), with the default amplitude,
// period and overshoot; 0.0 (not b) for an index outside 0 to 30. Index 0 is
// linearTween; then come the families in the order Quad, Cubic, Quart, Quint,
// Sine, Expo, Circ, Elastic, Back, Bounce, three indices each in the order In,
// Out, InOut (1 easeInQuad, 2 easeOutQuad, 3 easeInOutQuad, ..., 30
// easeInOutBounce).
double getEaseValue(qint32 index, double t, double b, double c, double d);

double linearTween(double t, double b, double c, double d);
double easeInQuad(double t, double b, double c, double d);
double easeOutQuad(double t, double b, double c, double d);
double easeInOutQuad(double t, double b, double c, double d);
double easeInCubic(double t, double b, double c, double d);
double easeOutCubic(double t, double b, double c, double d);
double easeInOutCubic(double t, double b, double c, double d);
double easeInQuart(double t, double b, double c, double d);
double easeOutQuart(double t, double b, double c, double d);
double easeInOutQuart(double t, double b, double c, double d);
double easeInQuint(double t, double b, double c, double d);
double easeOutQuint(double t, double b, double c, double d);
double easeInOutQuint(double t, double b, double c, double d);
double easeInSine(double t, double b, double c, double d);
double easeOutSine(double t, double b, double c, double d);
double easeInOutSine(double t, double b, double c, double d);
double easeInExpo(double t, double b, double c, double d);
double easeOutExpo(double t, double b, double c, double d);
double easeInOutExpo(double t, double b, double c, double d);
double easeInCirc(double t, double b, double c, double d);
double easeOutCirc(double t, double b, double c, double d);
double easeInOutCirc(double t, double b, double c, double d);

// Elastic curves, with amplitude a and period p. The period takes its default
// (0.3 d for the In and Out forms, 0.45 d for InOut) only for the value that
// getEaseValue passes: -1 for easeInElastic, 0 for the other two; any other
// period is used as given. An amplitude of 0 or one below |c| means c.
double easeInElastic(double t, double b, double c, double d, double a, double p);
double easeOutElastic(double t, double b, double c, double d, double a, double p);
double easeInOutElastic(double t, double b, double c, double d, double a, double p);

// Back curves with overshoot s; s = -1 means the default 1.70158. The InOut
// form multiplies the overshoot by 1.525 in both halves.
inline constexpr double kDefaultOvershoot = 1.70158;
double easeInBack(double t, double b, double c, double d, double s);
double easeOutBack(double t, double b, double c, double d, double s);
double easeInOutBack(double t, double b, double c, double d, double s);

double easeInBounce(double t, double b, double c, double d);
double easeOutBounce(double t, double b, double c, double d);
double easeInOutBounce(double t, double b, double c, double d);

} // namespace krax::graphics::AKEasing
