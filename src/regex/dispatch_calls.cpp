// Late-bound calls on an automation object, and the VARIANTs they pass and hand back.
#include "regex/dispatch_calls.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "encoding/codepage.h"

namespace pelmora {

// The GBK text becomes UTF-16, then a BSTR of explicit length, so embedded zero characters are
// kept; if allocation fails, v is returned as constructed.
Variant TextVariant(std::string_view text) {
  const std::u16string wide = GbkToUtf16(text);
  Variant v;
  BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                                static_cast<UINT>(wide.size()));
  if (bstr) {
    v.Get()->vt = VT_BSTR;
    v.Get()->bstrVal = bstr;
  }
  return v;
}

Variant BoolVariant(bool value) {
  Variant v;
  v.Get()->vt = VT_BOOL;
  // VARIANT_TRUE is -1, the value automation expects for true, not 1.
  v.Get()->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Variant IndexVariant(int index) {
  Variant v;
  v.Get()->vt = VT_I4;
  v.Get()->lVal = index;
  return v;
}

bool Invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<Variant>& args,
            VARIANT* result) {
  if (!object) return false;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // The name is looked up again on every call; nothing caches the DISPID.
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  // Automation takes the arguments last first. The copies are shallow: args keeps ownership.
  std::vector<VARIANTARG> reversed;
  reversed.reserve(args.size());
  // The reversed copies share the BSTRs and objects that args owns, so args must stay alive until
  // Invoke returns, which holds because it is taken by reference.
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it->Get());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  DISPID propertyPut = DISPID_PROPERTYPUT;
  // A property put must name its one argument DISPID_PROPERTYPUT, or automation refuses the call.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &propertyPut;
    params.cNamedArgs = 1;
  }
  ExceptionInfo exception;
  UINT badArgument = 0;
  return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                  &exception.info, &badArgument));
}

void PutProperty(IDispatch* object, const wchar_t* name, Variant value) {
  std::vector<Variant> args;
  args.push_back(std::move(value));
  Invoke(object, name, DISPATCH_PROPERTYPUT, args, nullptr);
}

Variant GetProperty(IDispatch* object, const wchar_t* name, std::vector<Variant> args) {
  Variant result;
  // Both flags are passed so that a member taking arguments, such as Item, can answer as either a
  // property or a method.
  Invoke(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, result.Get());
  return result;
}

Variant CallMethod(IDispatch* object, const wchar_t* name, std::vector<Variant> args) {
  Variant result;
  Invoke(object, name, DISPATCH_METHOD, args, result.Get());
  return result;
}

Variant ItemAt(IDispatch* collection, int index) {
  std::vector<Variant> args;
  args.push_back(IndexVariant(index));
  return GetProperty(collection, L"Item", std::move(args));
}

DispatchPtr ToObject(const Variant& v) {
  // Only VT_DISPATCH counts; a VT_UNKNOWN or by-reference object gives a null pointer.
  if (v.Ref().vt != VT_DISPATCH) return {};
  return DispatchPtr::Share(v.Ref().pdispVal);
}

std::u16string ToWide(const Variant& v) {
  Variant converted;
  // The const_cast is needed only because VariantChangeType takes a non-const source; converted is
  // a separate target, so v is not changed.
  if (FAILED(VariantChangeType(converted.Get(), const_cast<VARIANT*>(&v.Ref()), 0, VT_BSTR))) {
    return {};
  }
  const BSTR bstr = converted.Ref().bstrVal;
  // The length comes from SysStringLen, not from a terminator, so embedded zero characters
  // survive.
  return std::u16string(reinterpret_cast<const char16_t*>(bstr), SysStringLen(bstr));
}

Text ToText(const Variant& v) {
  return Utf16ToGbk(ToWide(v));
}

int ToInt(const Variant& v) {
  Variant converted;
  // Going through VT_R8 lets text and every numeric type convert; for example, "3.9" gives 3.9,
  // which is truncated to 3, and -2.5 is truncated to -2.
  if (FAILED(VariantChangeType(converted.Get(), const_cast<VARIANT*>(&v.Ref()), 0, VT_R8))) {
    return 0;
  }
  const double d = std::trunc(converted.Ref().dblVal);
  // Written as a negation so that NaN fails the test too; 3e9 also gives 0.
  if (!(d >= -2147483648.0 && d <= 2147483647.0)) return 0;
  return static_cast<int>(d);
}

DispatchPtr CreateByProgId(const std::string& progId) {
  const std::u16string wide = Utf8ToUtf16(progId);
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid))) return {};
  DispatchPtr object;
  // CLSCTX_INPROC_SERVER restricts this to components that load into the process; others fail and
  // give a null pointer.
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              object.PutVoid()))) {
    return {};
  }
  return object;
}

}  // namespace pelmora
