/*
 * Computes positions along easing curves and picks a curve by number. The curves share one
 * convention: t is the time elapsed, b the start value, c the signed change and d the duration, so
 * a curve runs from b at t = 0 to b + c at t = d, up to rounding. They are pure functions that
 * neither clamp t nor check d, so callers keep t within 0 to d and d above zero. getEaseValue is
 * the entry by index and supplies default extras to the elastic and back curves.
 */
#include "graphics/animation/AKEasing.h"

#include <cmath>

namespace krax::graphics::AKEasing {

namespace {

// The same double values as the curves have always used, so that results
// agree to the last bit.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// The arguments getEaseValue passes to the curves with extra parameters.
constexpr double kInElasticDefault = -1.0;
// The value meaning "use the default period" differs by curve: easeInElastic recognises -1, while
// the other two elastic curves recognise 0.
constexpr double kOutElasticDefault = 0.0;
constexpr double kBackDefault = -1.0;

struct Amplitude
{
    double value; // A
    double phase; // s
};

// An amplitude of 0 or below |c| gives c, with a quarter period as phase.
Amplitude elasticAmplitude(double a, double c, double p)
{
    // Keeps c / a within -1 to 1, where asin is defined. A negative a, such as the -1 from
    // getEaseValue, also ends up here, and c keeps its sign.
    if (a == 0.0 || a < std::abs(c))
        return {c, p / 4.0};
    // The phase is chosen so that value * sin(phase * 2 pi / p) equals c, which makes the wave
    // meet the curve's end points. With a = 20, c = 10 and p = 12 the phase is 1, and 20 * sin(pi
    // / 6) is 10.
    return {a, p / kTwoPi * std::asin(c / a)};
}

double backOvershoot(double s)
{
    return s == kBackDefault ? kDefaultOvershoot : s;
}

} // namespace

double linearTween(double t, double b, double c, double d)
{
    // From b = 10 by c = 20 over d = 4, t = 1 gives 15.
    return b + t * c / d;
}

double easeInQuad(double t, double b, double c, double d)
{
    const double u = t / d;
    return c * u * u + b;
}

double easeOutQuad(double t, double b, double c, double d)
{
    const double u = t / d;
    // Equals c * (1 - (1 - u)^2) + b, so three quarters of the change is done at half time.
    return -c * u * (u - 2.0) + b;
}

double easeInOutQuad(double t, double b, double c, double d)
{
    // w runs from 0 to 2 and reaches 1 at half time; the other in-out curves built on w split
    // there too.
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * w * w + b;
    // At w = 1 the bracket is -1, giving c / 2 where the first branch ends; at w = 2 it is -2,
    // giving the full c.
    return -c / 2.0 * ((w - 1.0) * (w - 3.0) - 1.0) + b;
}

double easeInCubic(double t, double b, double c, double d)
{
    const double u = t / d;
    return c * u * u * u + b;
}

double easeOutCubic(double t, double b, double c, double d)
{
    // v runs from -1 to 0, so the curve is the ease-in shape turned round and shifted up by one.
    const double v = t / d - 1.0;
    return c * (v * v * v + 1.0) + b;
}

double easeInOutCubic(double t, double b, double c, double d)
{
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * w * w * w + b;
    // v goes from -1 to 0 and the bracket below from 1 to 2, so this half starts at c / 2 without
    // a jump.
    const double v = w - 2.0;
    return c / 2.0 * (v * v * v + 2.0) + b;
}

double easeInQuart(double t, double b, double c, double d)
{
    const double u = t / d;
    return c * u * u * u * u + b;
}

double easeOutQuart(double t, double b, double c, double d)
{
    const double v = t / d - 1.0;
    // An even power loses the sign of v, hence the negated c and the -1, where the cubic and
    // quintic curves add 1.
    return -c * (v * v * v * v - 1.0) + b;
}

double easeInOutQuart(double t, double b, double c, double d)
{
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * w * w * w * w + b;
    const double v = w - 2.0;
    // The bracket goes from -1 to -2 as v goes from -1 to 0, which the negated c / 2 turns into c
    // / 2 up to c.
    return -c / 2.0 * (v * v * v * v - 2.0) + b;
}

double easeInQuint(double t, double b, double c, double d)
{
    const double u = t / d;
    return c * u * u * u * u * u + b;
}

double easeOutQuint(double t, double b, double c, double d)
{
    const double v = t / d - 1.0;
    return c * (v * v * v * v * v + 1.0) + b;
}

double easeInOutQuint(double t, double b, double c, double d)
{
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * w * w * w * w * w + b;
    const double v = w - 2.0;
    return c / 2.0 * (v * v * v * v * v + 2.0) + b;
}

double easeInSine(double t, double b, double c, double d)
{
    // The cosine falls from 1 to 0 over the quarter turn, so adding c makes the change start at
    // zero.
    return -c * std::cos(t / d * kHalfPi) + c + b;
}

double easeOutSine(double t, double b, double c, double d)
{
    return c * std::sin(t / d * kHalfPi) + b;
}

double easeInOutSine(double t, double b, double c, double d)
{
    return -c / 2.0 * (std::cos(kPi * t / d) - 1.0) + b;
}

double easeInExpo(double t, double b, double c, double d)
{
    // The power never reaches zero: without this case the curve would start at b + c / 1024.
    if (t == 0.0)
        return b;
    return c * std::pow(2.0, 10.0 * (t / d - 1.0)) + b;
}

double easeOutExpo(double t, double b, double c, double d)
{
    // The formula would stop at 1023/1024 of the change, so the end is answered exactly.
    if (t == d)
        return b + c;
    return c * (1.0 - std::pow(2.0, -10.0 * t / d)) + b;
}

double easeInOutExpo(double t, double b, double c, double d)
{
    if (t == 0.0)
        return b;
    if (t == d)
        return b + c;
    // Both ends are settled above because the powers only approach them; at w = 1 the two branches
    // agree on c / 2.
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * std::pow(2.0, 10.0 * (w - 1.0)) + b;
    return c / 2.0 * (2.0 - std::pow(2.0, -10.0 * (w - 1.0))) + b;
}

double easeInCirc(double t, double b, double c, double d)
{
    const double u = t / d;
    // For t beyond d the root's argument turns negative and the result is NaN. At u = 0.6 the root
    // is 0.8, a fifth of the change.
    return -c * (std::sqrt(1.0 - u * u) - 1.0) + b;
}

double easeOutCirc(double t, double b, double c, double d)
{
    const double v = t / d - 1.0;
    return c * std::sqrt(1.0 - v * v) + b;
}

double easeInOutCirc(double t, double b, double c, double d)
{
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return -c / 2.0 * (std::sqrt(1.0 - w * w) - 1.0) + b;
    const double v = w - 2.0;
    return c / 2.0 * (std::sqrt(1.0 - v * v) + 1.0) + b;
}

double easeInElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0.0)
        return b;
    const double u = t / d;
    if (u == 1.0)
        return b + c;
    // The default period follows the duration: d = 1000 gives 300. It must be set before the phase
    // is derived from it.
    if (p == kInElasticDefault)
        p = 0.3 * d;
    const Amplitude amplitude = elasticAmplitude(a, c, p);
    const double v = u - 1.0;
    return -(amplitude.value * std::pow(2.0, 10.0 * v) * std::sin((v * d - amplitude.phase) * kTwoPi / p)) +
           b;
}

double easeOutElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0.0)
        return b;
    const double u = t / d;
    if (u == 1.0)
        return b + c;
    if (p == kOutElasticDefault)
        p = 0.3 * d;
    const Amplitude amplitude = elasticAmplitude(a, c, p);
    // At u = 0 the wave term is -c and cancels the added c; the power then damps the swings around
    // b + c.
    return amplitude.value * std::pow(2.0, -10.0 * u) * std::sin((u * d - amplitude.phase) * kTwoPi / p) + c +
           b;
}

double easeInOutElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0.0)
        return b;
    const double w = t / (d / 2.0);
    if (w == 2.0)
        return b + c;
    if (p == kOutElasticDefault)
        p = 0.45 * d;
    const Amplitude amplitude = elasticAmplitude(a, c, p);
    // v is 0 at half time, where amplitude times wave is -c; both branches then give b + c / 2.
    const double v = w - 1.0;
    const double wave = std::sin((v * d - amplitude.phase) * kTwoPi / p);
    if (w < 1.0)
        return -0.5 * amplitude.value * std::pow(2.0, 10.0 * v) * wave + b;
    return 0.5 * amplitude.value * std::pow(2.0, -10.0 * v) * wave + c + b;
}

double easeInBack(double t, double b, double c, double d, double s)
{
    s = backOvershoot(s);
    const double u = t / d;
    // For positive s the bracket is negative while u < s / (s + 1), so the value first moves away
    // from the target: with s = 1 and u = 0.25 it is b - 0.03125c.
    return c * u * u * ((s + 1.0) * u - s) + b;
}

double easeOutBack(double t, double b, double c, double d, double s)
{
    s = backOvershoot(s);
    const double v = t / d - 1.0;
    // The mirror image of easeInBack, passing the target before settling: s = 1 and u = 0.75 give
    // b + 1.03125c.
    return c * (v * v * ((s + 1.0) * v + s) + 1.0) + b;
}

double easeInOutBack(double t, double b, double c, double d, double s)
{
    // The factor applies after the default is filled in, so a given overshoot is enlarged as well:
    // 2 becomes 3.05.
    const double k = backOvershoot(s) * 1.525;
    const double w = t / (d / 2.0);
    if (w < 1.0)
        return c / 2.0 * (w * w * ((k + 1.0) * w - k)) + b;
    const double v = w - 2.0;
    return c / 2.0 * (v * v * ((k + 1.0) * v + k) + 2.0) + b;
}

double easeOutBounce(double t, double b, double c, double d)
{
    const double u = t / d;
    // The limits are 4/11, 8/11 and 10/11, and 7.5625 is (11/4)^2, so the first arc reaches
    // exactly c at 4/11. The later arcs dip to 0.75, 0.9375 and 0.984375 of c at their middles and
    // return to c at their edges; changing one constant breaks these joins.
    if (u < 0.36363636363636365)
        return c * (7.5625 * u * u) + b;
    if (u < 0.7272727272727273) {
        const double v = u - 0.5454545454545454;
        return c * (7.5625 * v * v + 0.75) + b;
    }
    if (u < 0.9090909090909091) {
        const double v = u - 0.8181818181818182;
        return c * (7.5625 * v * v + 0.9375) + b;
    }
    const double v = u - 0.9545454545454546;
    return c * (7.5625 * v * v + 0.984375) + b;
}

double easeInBounce(double t, double b, double c, double d)
{
    // Plays easeOutBounce backwards in time and value. It is called with a start of 0 so that b is
    // added only once.
    return c - easeOutBounce(d - t, 0.0, c, d) + b;
}

double easeInOutBounce(double t, double b, double c, double d)
{
    // Each half runs a whole bounce curve at double speed and half height: t = d / 4 and t = 3d /
    // 4 both look up the middle of theirs.
    if (t < d / 2.0)
        return 0.5 * easeInBounce(2.0 * t, 0.0, c, d) + b;
    return 0.5 * easeOutBounce(2.0 * t - d, 0.0, c, d) + 0.5 * c + b;
}

double getEaseValue(qint32 index, double t, double b, double c, double d)
{
    // After 0 the curves come in threes, in, out, in-out: index 8 is the second of the third
    // group, easeOutQuart. Renumbering would change the curve callers get for a stored index.
    switch (index) {
    case 0:
        return linearTween(t, b, c, d);
    case 1:
        return easeInQuad(t, b, c, d);
    case 2:
        return easeOutQuad(t, b, c, d);
    case 3:
        return easeInOutQuad(t, b, c, d);
    case 4:
        return easeInCubic(t, b, c, d);
    case 5:
        return easeOutCubic(t, b, c, d);
    case 6:
        return easeInOutCubic(t, b, c, d);
    case 7:
        return easeInQuart(t, b, c, d);
    case 8:
        return easeOutQuart(t, b, c, d);
    case 9:
        return easeInOutQuart(t, b, c, d);
    case 10:
        return easeInQuint(t, b, c, d);
    case 11:
        return easeOutQuint(t, b, c, d);
    case 12:
        return easeInOutQuint(t, b, c, d);
    case 13:
        return easeInSine(t, b, c, d);
    case 14:
        return easeOutSine(t, b, c, d);
    case 15:
        return easeInOutSine(t, b, c, d);
    case 16:
        return easeInExpo(t, b, c, d);
    case 17:
        return easeOutExpo(t, b, c, d);
    case 18:
        return easeInOutExpo(t, b, c, d);
    case 19:
        return easeInCirc(t, b, c, d);
    case 20:
        return easeOutCirc(t, b, c, d);
    case 21:
        return easeInOutCirc(t, b, c, d);
    case 22:
        // The amplitude of -1 makes elasticAmplitude use c itself, as the 0 does in the next two
        // cases.
        return easeInElastic(t, b, c, d, -1.0, kInElasticDefault);
    case 23:
        return easeOutElastic(t, b, c, d, 0.0, kOutElasticDefault);
    case 24:
        return easeInOutElastic(t, b, c, d, 0.0, kOutElasticDefault);
    case 25:
        return easeInBack(t, b, c, d, kBackDefault);
    case 26:
        return easeOutBack(t, b, c, d, kBackDefault);
    case 27:
        return easeInOutBack(t, b, c, d, kBackDefault);
    case 28:
        return easeInBounce(t, b, c, d);
    case 29:
        return easeOutBounce(t, b, c, d);
    case 30:
        return easeInOutBounce(t, b, c, d);
    default:
        // An unknown index gives plain 0, not b or b + c.
        return 0.0;
    }
}

} // namespace krax::graphics::AKEasing
