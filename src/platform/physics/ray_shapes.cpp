#include "platform/physics/ray_shapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// First t in [0, 1] where o + t d reaches the sphere of radius r around c, for o outside it.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, double r, double& t) {
    const btVector3 m = o - c;
    const double a = d.dot(d);
    const double b = m.dot(d);
    const double k = m.dot(m) - r * r;
    const double disc = b * b - a * k;
    if (a <= 0.0 || b > 0.0 || disc < 0.0) {
        return false;
    }
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.0 && t <= 1.0;
}

// A ray that starts inside a shape does not see it. Bullet answers so too, except within a few
// millimetres of the surface, where its cast's tolerance still finds the way out as a hit: those starts are
// left to it.
constexpr double kInsideShell = 0.02;

bool StartsDeepInside(double distanceSquared, double radius) {
    return radius > kInsideShell && distanceSquared < (radius - kInsideShell) * (radius - kInsideShell);
}

} // namespace

bool RayRoundShape(const btCollisionObject& object, const btVector3& from, const btVector3& to, bool& answered,
                   double& fraction, btVector3& normal) {
    const btTransform& xf = object.getWorldTransform();
    const btVector3 o = xf.invXform(from);
    const btVector3 d = xf.invXform(to) - o;
    const btCollisionShape* shape = object.getCollisionShape();
    btVector3 hitLocal;
    btVector3 centre(0, 0, 0);
    double radius = 0.0;
    double t = 0.0;
    answered = false;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
        if (o.length2() <= radius * radius) {
            return StartsDeepInside(o.length2(), radius);
        }
        answered = RaySphere(o, d, centre, radius, t);
    } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const int up = capsule->getUpAxis();
        const double half = capsule->getHalfHeight();
        radius = capsule->getRadius();
        btVector3 onAxis(0, 0, 0);
        onAxis[up] = std::clamp(o[up], -half, half);
        if ((o - onAxis).length2() <= radius * radius) {
            return StartsDeepInside((o - onAxis).length2(), radius);
        }
        // The side: the infinite cylinder, kept where it lies between the caps.
        btVector3 o2 = o;
        btVector3 d2 = d;
        o2[up] = 0;
        d2[up] = 0;
        const double a = d2.dot(d2);
        const double b = o2.dot(d2);
        const double disc = b * b - a * (o2.dot(o2) - radius * radius);
        if (a > 0.0 && disc >= 0.0) {
            const double side = (-b - std::sqrt(disc)) / a;
            if (side >= 0.0 && side <= 1.0 && std::abs(o[up] + side * d[up]) <= half) {
                answered = true;
                t = side;
                centre[up] = o[up] + side * d[up];
            }
        }
        // The caps.
        for (const double end : {-half, half}) {
            btVector3 c(0, 0, 0);
            c[up] = end;
            double tc = 0.0;
            if (RaySphere(o, d, c, radius, tc) && (!answered || tc < t)) {
                answered = true;
                t = tc;
                centre = c;
            }
        }
    } else {
        return false;
    }
    if (answered) {
        hitLocal = o + d * t;
        fraction = t;
        normal = xf.getBasis() * ((hitLocal - centre) / radius);
    }
    return true;
}

} // namespace engine
