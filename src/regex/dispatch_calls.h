// Driving an automation object by name through IDispatch (late binding, so no type library is
// needed): the VARIANTs its calls take, the calls themselves and the values they hand back. Texts
// cross as UTF-16 BSTRs converted from and to GBK; numbers come back as doubles and are truncated
// toward zero. Nothing here reports a failure: it turns into an empty result, 0 or empty text.
// Windows only; for regex_matcher_com.cpp.
#pragma once

#include <windows.h>
// After windows.h: WIN32_LEAN_AND_MEAN leaves OLE out.
#include <oleauto.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "win/automation.h"
#include "win/com.h"

namespace pelmora {

using DispatchPtr = ComPtr<IDispatch>;

Variant TextVariant(std::string_view text);
Variant BoolVariant(bool value);
Variant IndexVariant(int index);

// Calls the member called name on object with args (in their natural order); result may be
// null. False when the object is missing, has no such member, or the call fails.
bool Invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<Variant>& args,
            VARIANT* result);
void PutProperty(IDispatch* object, const wchar_t* name, Variant value);
Variant GetProperty(IDispatch* object, const wchar_t* name, std::vector<Variant> args = {});
Variant CallMethod(IDispatch* object, const wchar_t* name, std::vector<Variant> args);
// The collection's member at index (from 0), through its Item property.
Variant ItemAt(IDispatch* collection, int index);

// The object v holds; null when it holds none.
DispatchPtr ToObject(const Variant& v);
// v as text; empty when it cannot be converted.
std::u16string ToWide(const Variant& v);
Text ToText(const Variant& v);
// v as a number truncated toward zero; 0 when it cannot be converted or is out of range.
int ToInt(const Variant& v);

// The component registered under progId, created in process; null when it cannot be.
DispatchPtr CreateByProgId(const std::string& progId);

}  // namespace pelmora
