#pragma once
// Exact decimal amounts for the tax computations. An amount is held as a whole
// number of millionths, so sums, differences and comparisons are exact, and a
// product or a share is rounded once, half away from zero, to the millionth.
// The field that receives a result rounds it once more, as its input type says
// (whole euros, cents); no figure goes through binary floating point.

#include <QString>
#include <cstdint>

class QVariant;

namespace qrv::calcoli {

class TImporto {
public:
    static constexpr int Decimali = 6;
    static constexpr std::int64_t Scala = 1000000;

    constexpr TImporto() = default;
    // Whole units: TImporto(24) is 24.
    constexpr TImporto(int unita) : v_(std::int64_t(unita) * Scala) {}
    static constexpr TImporto DaMilionesimi(std::int64_t m)
    {
        TImporto t;
        t.v_ = m;
        return t;
    }
    // A rate written as a decimal text: Da("0.3"), Da("16,5"). Empty or not a
    // number gives 0.
    static TImporto Da(const QString& testo);
    // The decimal value a double stands for (its shortest decimal text), so
    // 0.1 is exactly one tenth.
    static TImporto DaDouble(double v);
    // A column's value as the engines give a decimal (a number or its text);
    // null gives 0.
    static TImporto DaValore(const QVariant& v);

    // The nearest double of the exact value (through its decimal text).
    double ToDouble() const;
    // Plain text with '.' decimals and no trailing zeros: "-12.5", "3".
    QString Testo() const;
    std::int64_t Milionesimi() const { return v_; }

    // Rounded to `decimali` places (0 whole units, 2 cents), halves away from zero.
    TImporto Arrotonda(int decimali) const;

    TImporto operator-() const { return DaMilionesimi(-v_); }
    TImporto operator+(TImporto o) const { return DaMilionesimi(v_ + o.v_); }
    TImporto operator-(TImporto o) const { return DaMilionesimi(v_ - o.v_); }
    TImporto& operator+=(TImporto o)
    {
        v_ += o.v_;
        return *this;
    }
    TImporto& operator-=(TImporto o)
    {
        v_ -= o.v_;
        return *this;
    }
    // Product, rounded once to the millionth.
    TImporto operator*(TImporto o) const;
    // this × num / den in one step (one rounding); 0 when den is 0.
    TImporto PerQuota(TImporto num, TImporto den) const;
    // this / den, rounded once to the millionth; 0 when den is 0.
    TImporto Diviso(TImporto den) const { return PerQuota(TImporto(1), den); }

    bool operator==(const TImporto& o) const = default;
    auto operator<=>(const TImporto& o) const = default;

    bool Zero() const { return v_ == 0; }
    TImporto Assoluto() const { return v_ < 0 ? -*this : *this; }
    // 0 when negative.
    TImporto AlmenoZero() const { return v_ < 0 ? TImporto() : *this; }

private:
    std::int64_t v_ = 0;
};

inline TImporto Max(TImporto a, TImporto b) { return a < b ? b : a; }
inline TImporto Min(TImporto a, TImporto b) { return b < a ? b : a; }
// a × p / 100: a percentage of an amount, one rounding.
inline TImporto Percento(TImporto a, TImporto p) { return a.PerQuota(p, TImporto(100)); }

} // namespace qrv::calcoli
