// Numeric vectors, matrices and coordinate transformations.

#include "geometry_test_support.h"

#include "zel_CoordTransform.h"
#include "zel_FloatVector.h"
#include "zel_Matrix.h"
#include "zel_UnitVector.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using geomtest::near;
using geomtest::XYZ;

namespace {

using std::numbers::pi;

zel_FloatVector vec(std::initializer_list<double> values)
{
    zel_FloatVector v(int32_t(values.size()));
    int32_t i = 0;
    for (double x : values)
        *v.element(i++) = x;
    return v;
}

std::vector<double> values(const zel_FloatVector& v)
{
    std::vector<double> out;
    for (int32_t i = 0; i < v.size(); ++i)
        out.push_back(*v.element(i));
    return out;
}

zel_Matrix matrix(int32_t rows, int32_t columns, std::initializer_list<double> elements)
{
    zel_Matrix m(rows, columns);
    int32_t i = 0;
    for (double e : elements) {
        m.set(i / columns, i % columns, e);
        ++i;
    }
    return m;
}

std::vector<double> elements(const zel_Matrix& m)
{
    std::vector<double> out;
    for (int32_t r = 0; r < m.rows(); ++r)
        for (int32_t c = 0; c < m.columns(); ++c)
            out.push_back(m.get(r, c));
    return out;
}

zel_Point times(const zel_Matrix& m, XYZ p)
{
    return zel_Point(zel_Float(m.get(0, 0)) * p.x + zel_Float(m.get(0, 1)) * p.y + zel_Float(m.get(0, 2)) * p.z,
                     zel_Float(m.get(1, 0)) * p.x + zel_Float(m.get(1, 1)) * p.y + zel_Float(m.get(1, 2)) * p.z,
                     zel_Float(m.get(2, 0)) * p.x + zel_Float(m.get(2, 1)) * p.y + zel_Float(m.get(2, 2)) * p.z);
}

}  // namespace

// --- zel_FloatVector ---------------------------------------------------------------------------------------

TEST(GeoFloatVector, SizesAndElements)
{
    const zel_FloatVector empty;
    EXPECT_EQ(empty.size(), 0);
    zel_FloatVector v(3);
    EXPECT_EQ(values(v), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(v.element(3), nullptr);
    EXPECT_FALSE(v.noError());
    EXPECT_EQ(v.element(-1), nullptr);
    ASSERT_NE(v.element(2), nullptr);
    EXPECT_TRUE(v.noError());
    *v.element(2) = 5;
    const zel_FloatVector copy(v);
    EXPECT_EQ(values(copy), (std::vector<double>{0, 0, 5}));
    v.resize(2);
    EXPECT_EQ(values(v), (std::vector<double>{0, 0}));
}

TEST(GeoFloatVector, ArithmeticTakesTheOthersSize)
{
    const zel_FloatVector a = vec({1, 2, 3});
    EXPECT_EQ(values(a + vec({10, 20, 30})), (std::vector<double>{11, 22, 33}));
    EXPECT_EQ(values(a - vec({1, 1, 1})), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values(a + vec({1, 1})), (std::vector<double>{0, 0}));  // sizes differ: zeros
    EXPECT_EQ(values(a * 2.0), (std::vector<double>{2, 4, 6}));

    // Assignment copies as many values as both have; the size stays.
    zel_FloatVector b = vec({9, 9});
    b = a;
    EXPECT_EQ(values(b), (std::vector<double>{1, 2}));
    zel_FloatVector c = vec({1, 2, 3});
    c += vec({1, 1, 1});
    EXPECT_EQ(values(c), (std::vector<double>{2, 3, 4}));
    c -= vec({1, 1});  // zeros of size 2, copied into the first two
    EXPECT_EQ(values(c), (std::vector<double>{0, 0, 4}));
    c *= 0.5;
    EXPECT_EQ(values(c), (std::vector<double>{0, 0, 2}));

    EXPECT_DOUBLE_EQ(vec({1, 2, 3}).dot(vec({4, 5, 6})), 32.0);
    EXPECT_DOUBLE_EQ(vec({3, 4}).length(), 5.0);
    EXPECT_DOUBLE_EQ(vec({1, 2, 3}).dot(vec({1, 1})), 3.0);  // a shorter partner is not read past its end
}

// --- zel_Matrix ----------------------------------------------------------------------------------------------

TEST(GeoMatrix, IdentityRowsAndTranspose)
{
    EXPECT_EQ(elements(zel_Matrix(3, 3)), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(elements(zel_Matrix(2, 3)), (std::vector<double>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(zel_Matrix().rows(), 0);

    const zel_Matrix m = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(values(m.row(1)), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(values(zel_Matrix(3, 3).row(5)), (std::vector<double>{0, 0, 0}));
    const zel_Matrix t = m.transpose();
    EXPECT_EQ(t.rows(), 3);
    EXPECT_EQ(elements(t), (std::vector<double>{1, 4, 2, 5, 3, 6}));

    zel_Matrix r(1, 1);
    r.resize(2, 2);
    EXPECT_EQ(elements(r), (std::vector<double>{1, 0, 0, 1}));
    r.set(5, 5, 9);  // outside: nothing
    EXPECT_EQ(elements(r), (std::vector<double>{1, 0, 0, 1}));
}

TEST(GeoMatrix, ProductsNeedMatchingCounts)
{
    const zel_Matrix a = matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const zel_Matrix b = matrix(3, 2, {1, 0, 0, 1, 1, 1});
    const zel_Matrix ab = a * b;
    EXPECT_EQ(ab.rows(), 3);
    EXPECT_EQ(ab.columns(), 2);
    EXPECT_EQ(elements(ab), (std::vector<double>{4, 5, 10, 11, 16, 17}));
    EXPECT_EQ(elements(a * zel_Matrix(2, 2)), elements(a));  // no product: a copy of a
    EXPECT_EQ(elements(a + zel_Matrix(2, 2)), elements(a));
    EXPECT_EQ(elements(a - a), std::vector<double>(9, 0.0));
    EXPECT_EQ(elements(a * 2.0), (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18}));

    zel_Matrix c(a);
    c *= zel_Matrix(3, 3);
    EXPECT_EQ(elements(c), elements(a));
    c *= 0.5;
    EXPECT_DOUBLE_EQ(c.get(2, 2), 4.5);
}

TEST(GeoMatrix, SolveByEliminationWithPivoting)
{
    struct Case {
        std::string name;
        zel_Matrix m;
        zel_FloatVector b;
        std::vector<double> x;
    };
    const std::vector<Case> cases = {
        {"identity", zel_Matrix(3, 3), vec({4, 5, 6}), {4, 5, 6}},
        {"zero first pivot", matrix(3, 3, {0, 1, 1, 2, 0, 1, 1, 1, 0}), vec({5, 5, 3}), {1, 2, 3}},
        {"needs row exchange", matrix(2, 2, {1e-3, 1, 1, 1}), vec({1, 2}), {1000.0 / 999.0, 1 - 1 / 999.0}},
        {"general", matrix(3, 3, {2, 1, -1, -3, -1, 2, -2, 1, 2}), vec({8, -11, -3}), {2, 3, -1}},
    };
    for (const Case& c : cases) {
        const std::vector<double> x = values(c.m.solve(c.b));
        ASSERT_EQ(x.size(), c.x.size()) << c.name;
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-9) << c.name << " element " << i;
    }
}

TEST(GeoMatrix, SolveOfSingularOrNonSquareMatrices)
{
    // A zero column: the pivot is divided with the guarded division.
    const zel_FloatVector x = matrix(2, 2, {1, 0, 1, 0}).solve(vec({1, 2}));
    EXPECT_TRUE(std::isfinite(double(*x.element(1))));
    EXPECT_GT(std::fabs(double(*x.element(1))), 1e9);
    // Not square: b itself.
    EXPECT_EQ(values(matrix(2, 3, {1, 2, 3, 4, 5, 6}).solve(vec({7, 8}))), (std::vector<double>{7, 8}));
}

// --- zel_CoordTransform --------------------------------------------------------------------------------------

TEST(GeoTransform, ResetIsTheIdentityAndTheOriginTranslates)
{
    zel_CoordTransform t;
    EXPECT_FALSE(t.isValid());
    EXPECT_DOUBLE_EQ(t.factor(), 1.0);
    EXPECT_TRUE(near(t.mapPoint(zel_Point(1, -2, 3)), {1, -2, 3}, 0));
    t.setOrigin(zel_Point(1, 2, 3));
    EXPECT_TRUE(near(t.mapPoint(zel_Point(0, 0, 0)), {1, 2, 3}));
    EXPECT_TRUE(near(t.mapVector(zel_Point(1, 0, 0)), {1, 0, 0}));  // vectors do not move
    t.translate(zel_Vector(1, 1, 1));
    EXPECT_TRUE(near(t.translationVector(), {2, 3, 4}));
}

TEST(GeoTransform, RotationMatrices)
{
    EXPECT_TRUE(near(times(zel_CoordTransform::rotationZ(pi / 2), {1, 0, 0}), {0, 1, 0}));
    EXPECT_TRUE(near(times(zel_CoordTransform::rotationX(pi / 2), {0, 1, 0}), {0, 0, 1}));
    // The system's own sign pattern about y: x turns towards +z.
    EXPECT_TRUE(near(times(zel_CoordTransform::rotationY(pi / 2), {1, 0, 0}), {0, 0, 1}));
}

TEST(GeoTransform, AxesAreTheColumnsOfTheRotation)
{
    const zel_CoordTransform t(zel_Point(10, 0, 0), zel_Vector(0, 1, 0), zel_Vector(-1, 0, 0));
    EXPECT_TRUE(t.isValid());
    // z is the unit vector of x × y.
    EXPECT_TRUE(near(times(t.rotation(), {0, 0, 1}), {0, 0, 1}));
    EXPECT_TRUE(near(t.mapVector(zel_Point(1, 0, 0)), {0, 1, 0}));
    EXPECT_TRUE(near(t.mapDirection(zel_Point(0, 3, 0)), {-1, 0, 0}));
    // The translation is added before the rotation: C·(p + T).
    EXPECT_TRUE(near(t.mapPoint(zel_Point(0, 0, 0)), {0, 10, 0}));
}

TEST(GeoTransform, SystemOfAnArc)
{
    const zel_Point centre(1, 1, 0), p1(2, 1, 0), p2(1, 2, 0), p4(0, 1, 0);
    const zel_CoordTransform quarter(p1, p2, centre, p4, pi / 2);
    EXPECT_TRUE(near(quarter.mapVector(zel_Point(1, 0, 0)), {1, 0, 0}));
    EXPECT_TRUE(near(quarter.mapVector(zel_Point(0, 1, 0)), {0, 1, 0}));
    EXPECT_TRUE(near(quarter.translationVector(), {1, 1, 0}));
    // A negative angle counts as its magnitude.
    const zel_CoordTransform negative(p1, p2, centre, p4, -pi / 2);
    EXPECT_TRUE(near(negative.mapVector(zel_Point(0, 1, 0)), {0, 1, 0}));
    // Beyond a half turn the y axis turns over.
    const zel_CoordTransform large(p1, p2, centre, p4, 1.5 * pi);
    EXPECT_TRUE(near(large.mapVector(zel_Point(0, 1, 0)), {0, -1, 0}));
    // A half turn takes its plane from p4: here from a point above the start.
    const zel_CoordTransform half(p1, p2, centre, zel_Point(1, 1, 1), pi);
    EXPECT_TRUE(near(half.mapVector(zel_Point(0, 1, 0)), {0, 0, 1}));
}

TEST(GeoTransform, RotateAboutTurnsAboutTheAxis)
{
    struct Case {
        std::string name;
        double angle;
        XYZ axis, p, expected;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"z", pi / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"long z", pi / 2, {0, 0, 7}, {1, 0, 0}, {0, 1, 0}},
        {"x", pi / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y", pi / 2, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"diagonal", pi, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"diagonal keeps its axis", 1.234, {1, 1, 1}, {2, 2, 2}, {2, 2, 2}},
        {"tilted", pi / 2, {0, h, h}, {1, 0, 0}, {0, h, -h}},
        {"null axis turns about z", pi / 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        zel_CoordTransform t;
        t.rotateAbout(c.angle, zel_Vector(c.axis.x, c.axis.y, c.axis.z));
        EXPECT_TRUE(t.isValid()) << c.name;
        EXPECT_TRUE(near(t.mapPoint(zel_Point(c.p.x, c.p.y, c.p.z)), c.expected)) << c.name;
    }
}

TEST(GeoTransform, ScaleFlattenAndComposition)
{
    zel_CoordTransform t;
    t.setScale(2, 3, 4);
    zel_Float a, b, c;
    t.scaleFactors(a, b, c);
    EXPECT_EQ(double(a), 2);
    EXPECT_EQ(double(b), 3);
    EXPECT_EQ(double(c), 4);
    EXPECT_TRUE(near(t.mapPoint(zel_Point(1, 1, 1)), {2, 3, 4}));
    t.setOrigin(zel_Point(0, 0, 5));
    t.flatten();
    EXPECT_TRUE(near(t.mapPoint(zel_Point(1, 1, 1)), {2, 3, 1}));

    zel_CoordTransform move1, move2;
    move1.setOrigin(zel_Point(1, 0, 0));
    move2.setOrigin(zel_Point(0, 2, 0));
    EXPECT_TRUE(near(move1.compose(move2).mapPoint(zel_Point(0, 0, 0)), {1, 2, 0}));

    zel_CoordTransform turn1, turn2;
    turn1.rotateAbout(pi / 2, zel_Vector(0, 0, 1));
    turn2.rotateAbout(pi / 2, zel_Vector(0, 0, 1));
    turn2.multiplyFactor(3);
    zel_CoordTransform both(turn1);
    both.composeWith(turn2);
    EXPECT_TRUE(both.isValid());
    EXPECT_DOUBLE_EQ(both.factor(), 3);
    EXPECT_TRUE(near(both.mapPoint(zel_Point(1, 0, 0)), {-3, 0, 0}));
}

TEST(GeoTransform, ArrayRoundTrip)
{
    zel_CoordTransform t(zel_Point(1, 2, 3), zel_Vector(0, 1, 0), zel_Vector(0, 0, 1));
    double array[12];
    t.toArray(array);
    // Column 0 of C is the x axis, element 3 the x of T.
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[1], 1);
    EXPECT_EQ(array[2], 0);
    EXPECT_EQ(array[3], 1);
    EXPECT_EQ(array[11], 3);

    zel_CoordTransform back;
    back.fromArray(array);
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(elements(back.rotation()), elements(t.rotation()));
    EXPECT_EQ(elements(back.combined()), elements(t.combined()));
    EXPECT_TRUE(near(back.translationVector(), {1, 2, 3}, 0));
    const zel_Point p(4, -5, 6);
    EXPECT_TRUE(near(back.mapPoint(p), {t.mapPoint(p).x(), t.mapPoint(p).y(), t.mapPoint(p).z()}));
}

TEST(GeoTransform, InverseUndoesTheMapping)
{
    struct Case {
        std::string name;
        std::function<void(zel_CoordTransform&)> build;
    };
    const std::vector<Case> cases = {
        {"identity", [](zel_CoordTransform&) {}},
        {"translation", [](zel_CoordTransform& t) { t.setOrigin(zel_Point(1, 2, 3)); }},
        {"axes with origin",
         [](zel_CoordTransform& t) { t.setAxes(zel_Point(5, -1, 2), zel_Vector(0, 1, 0), zel_Vector(-1, 0, 0)); }},
        {"rotation about a skew axis and translation",
         [](zel_CoordTransform& t) {
             t.rotateAbout(0.7, zel_Vector(1, 2, 3));
             t.setOrigin(zel_Point(-4, 0.5, 9));
         }},
        {"scale", [](zel_CoordTransform& t) { t.setScale(2, 0.5, 4); }},
        {"factor and translation",
         [](zel_CoordTransform& t) {
             t.setOrigin(zel_Point(1, 1, 0));
             t.multiplyFactor(2.5);
         }},
        {"everything",
         [](zel_CoordTransform& t) {
             t.setAxes(zel_Point(3, 2, 1), zel_UnitVector(1, 1, 0), zel_UnitVector(-1, 1, 0));
             t.setScale(2, 3, 0.25);
             t.rotateAbout(-1.1, zel_Vector(0, 1, 1));
             t.multiplyFactor(0.4);
         }},
        {"axes of unequal length",
         [](zel_CoordTransform& t) { t.setAxes(zel_Point(1, 2, 3), zel_Vector(2, 0, 0), zel_Vector(1, 3, 0)); }},
        {"from an array",
         [](zel_CoordTransform& t) {
             const double a[12] = {0, 0, 1, 7, 1, 0, 0, 8, 0, 1, 0, 9};
             t.fromArray(a);
         }},
    };
    const zel_Point points[] = {zel_Point(0, 0, 0), zel_Point(1, -2, 3), zel_Point(-40, 12.5, 0.001)};
    for (const Case& c : cases) {
        zel_CoordTransform t;
        c.build(t);
        const zel_CoordTransform inverse = t.inverse();
        EXPECT_EQ(inverse.isValid(), t.isValid()) << c.name;
        for (const zel_Point& p : points) {
            const zel_Point back = inverse.mapPoint(t.mapPoint(p));
            EXPECT_TRUE(near(back, {p.x(), p.y(), p.z()}, 1e-9)) << c.name << " at " << geomtest::show(p);
            const zel_Point forth = t.mapPoint(inverse.mapPoint(p));
            EXPECT_TRUE(near(forth, {p.x(), p.y(), p.z()}, 1e-9)) << c.name << " at " << geomtest::show(p);
        }
    }
}

TEST(GeoTransform, CopiesAreIndependent)
{
    zel_CoordTransform a;
    a.setOrigin(zel_Point(1, 1, 1));
    zel_CoordTransform b(a);
    b.setOrigin(zel_Point(2, 2, 2));
    zel_CoordTransform c;
    c = b;
    // Assigned to itself, through a second name for the object.
    const zel_CoordTransform& itself = c;
    c = itself;
    EXPECT_TRUE(near(a.mapPoint(zel_Point()), {1, 1, 1}));
    EXPECT_TRUE(near(c.mapPoint(zel_Point()), {2, 2, 2}));
}
