#pragma once
// Small typed lists of the markup classes: space-separated range lists,
// repeated text children, kept root attributes and the typed item lists of
// property vectors. Each converts between its items and their XML texts.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/xpgPUtils.h"

class TXpgWriteXML;

class TBaseXpgList {
public:
    // Called with the list when a part of a delimited text does not convert.
    using TErrorNotifyEvent = std::function<void(TBaseXpgList& sender)>;

    virtual ~TBaseXpgList() = default;

    virtual UnicodeString GetAsString(int index) const = 0;
    virtual void SetAsString(int index, const UnicodeString& text) = 0;
    virtual void SetDelimiter(char16_t delimiter) { FDelimiter = delimiter; }
    virtual UnicodeString GetDelimitedText() const = 0;
    virtual void SetDelimitedText(const UnicodeString& text) = 0;
    virtual int Count() const = 0;
    virtual void Clear() = 0;

    char16_t Delimiter() const { return FDelimiter; }
    // One element holding the delimited text; nothing when that is empty.
    void Write(TXpgWriteXML& writer, UnicodeStringView name) const;
    // One element per item, with the item's text form.
    void WriteElements(TXpgWriteXML& writer, UnicodeStringView name) const;

    TErrorNotifyEvent FErrorEvent;

protected:
    static void CheckIndex(int index, int count);
    char16_t FDelimiter = u' ';
};

class TStringXpgList : public TBaseXpgList {
public:
    void Add(const UnicodeString& text) { FItems.push_back(text); }
    // Adds  name="value"  followed by a space, unescaped (root attributes).
    void AddNameValue(const UnicodeString& name, const UnicodeString& value);
    const UnicodeString& GetItems(int index) const;
    void SetItems(int index, const UnicodeString& text);
    // Index of the first item equal to the text ignoring ASCII case, or -1.
    int IndexOf(const UnicodeString& text) const;
    // Every item followed by CR LF.
    UnicodeString Text() const;

    UnicodeString GetAsString(int index) const override { return GetItems(index); }
    void SetAsString(int index, const UnicodeString& text) override { SetItems(index, text); }
    // Items joined by the delimiter; an item holding the delimiter or a double
    // quote is quoted with inner quotes doubled; one empty item gives "".
    UnicodeString GetDelimitedText() const override;
    // Splits at every delimiter (quoted parts may hold delimiters); two
    // delimiters in a row give an empty item, a final delimiter an empty last item.
    void SetDelimitedText(const UnicodeString& text) override;
    int Count() const override { return int(FItems.size()); }
    void Clear() override { FItems.clear(); }

private:
    std::vector<UnicodeString> FItems;
};

// A list of values of one type T with its conversions.
template <class T, class Traits> class TItemXpgList : public TBaseXpgList {
public:
    void Add(T value) { FItems.push_back(value); }
    void Add(const UnicodeString& text) { FItems.push_back(Traits::FromText(text)); }
    void Add(const char16_t* text) { Add(UnicodeString(text)); }
    T GetItems(int index) const {
        CheckIndex(index, Count());
        return FItems[size_t(index)];
    }

    UnicodeString GetAsString(int index) const override { return Traits::ToText(GetItems(index)); }
    void SetAsString(int index, const UnicodeString& text) override {
        CheckIndex(index, Count());
        FItems[size_t(index)] = Traits::FromText(text);
    }
    UnicodeString GetDelimitedText() const override {
        UnicodeString out;
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (i > 0) out += FDelimiter;
            out += Traits::ToText(FItems[i]);
        }
        return out;
    }
    // Appends every part that converts; the error event is called for each
    // part that does not, an empty part included.
    void SetDelimitedText(const UnicodeString& text) override {
        Clear();
        size_t start = 0;
        for (;;) {
            size_t at = text.find(FDelimiter, start);
            UnicodeString part =
                text.substr(start, at == UnicodeString::npos ? UnicodeString::npos : at - start);
            T value{};
            if (Traits::TryFromText(part, value))
                FItems.push_back(value);
            else if (FErrorEvent)
                FErrorEvent(*this);
            if (at == UnicodeString::npos) break;
            start = at + 1;
        }
    }
    int Count() const override { return int(FItems.size()); }
    void Clear() override { FItems.clear(); }

private:
    std::vector<T> FItems;
};

struct TBooleanXpgTraits {
    static bool FromText(const UnicodeString& text) { return XmlStrToBool(text); }
    static bool TryFromText(const UnicodeString& text, bool& value) {
        return XmlTryStrToBool(text, value);
    }
    static UnicodeString ToText(bool value) { return value ? u"true" : u"false"; }
};
struct TLongwordXpgTraits {
    static uint32_t FromText(const UnicodeString& text);
    static bool TryFromText(const UnicodeString& text, uint32_t& value) {
        return XmlTryStrToInt(text, value);
    }
    static UnicodeString ToText(uint32_t value) { return XmlIntToStr(value); }
};
struct TExtendedXpgTraits {
    static double FromText(const UnicodeString& text) { return XmlStrToFloat(text); }
    static bool TryFromText(const UnicodeString& text, double& value) {
        return XmlTryStrToFloat(text, value);
    }
    static UnicodeString ToText(double value) { return XmlFloatToStr(value); }
};
struct TTDateTimeXpgTraits {
    static TDateTime FromText(const UnicodeString& text) { return XmlStrToDateTime(text); }
    static bool TryFromText(const UnicodeString& text, TDateTime& value) {
        return XmlTryStrToDateTime(text, value);
    }
    static UnicodeString ToText(TDateTime value) { return XmlDateTimeToStr(value); }
};

// Booleans: "true"/"1"/"t" and "false"/"0"/"f" read, anything else raises;
// written as "true" and "false".
using TBooleanXpgList = TItemXpgList<bool, TBooleanXpgTraits>;
// Unsigned 32-bit values, read through the signed parse (so "-1" is 4294967295).
using TLongwordXpgList = TItemXpgList<uint32_t, TLongwordXpgTraits>;
// Doubles, 0 when a text does not convert.
using TExtendedXpgList = TItemXpgList<double, TExtendedXpgTraits>;
// Dates in ISO 8601, 0 when a text does not convert.
using TTDateTimeXpgList = TItemXpgList<TDateTime, TTDateTimeXpgTraits>;
