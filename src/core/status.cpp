// Status names, the error record, the detail text and the texts shown for a status.
#include "core/status.h"

#include "core/list.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/slots.h"

namespace orv {

namespace {

// The old detail text is cut back to this many characters before ErrDetailSet appends to it, so
// the kept part never exceeds it whatever was appended before.
constexpr uint16_t kDetailKeep = 1024;

struct StatusNameRow {
  Status code;
  Val name;
};

// Names in CP1252; several read as the continuation of "Error ".
constexpr StatusNameRow kStatusNames[] = {
    {122, "Cancelado por el usuario"_v},
    {123, "Expresion Nula"_v},
    {124, "Aviso Indefinido"_v},
    {125, "Tipo Atipico"_v},
    {126, "Datos incorrectos"_v},
    {127, "No hay datos"_v},
    {128, "Tipos Incompatibles"_v},
    {129, "Fallo de loop"_v},
    {130, "Disco (I/O)"_v},
    {131, "Fichero I/O"_v},
    {132, "Ejecuci\xF3n de Procedimiento"_v},
    {133, "PRCSTCKERROR"_v},
    {134, "TRANSUPERROR"_v},
    {135, "VARHANDLERROR"_v},
    {136, "de Lectura"_v},
    {137, "de Escritura"_v},
    {138, "de Apertura"_v},
    {139, "de Red"_v},
    {140, "BADEXPRESION"_v},
    {141, "Interno"_v},
    {142, "FARHEAPINIERR"_v},
    {143, "de Entorno de Pantalla"_v},
    {144, "INDEXCMDERROR"_v},
    {145, "OUTOFMEMORY"_v},
    {146, "STRINGTOOLONG"_v},
    {147, "SINTAXERROR"_v},
    {148, "FEATUREREMOVED"_v},
    {149, "DIMSTRUCERROR"_v},
    {150, "BADSTRINGTYPE"_v},
    {151, "BADFILENUMBER"_v},
    {152, "FORMATFAILURE"_v},
    {153, "STRCONCATERR"_v},
    {154, "MEMORYALLOCERR"_v},
    {155, "EXPCALCERROR"_v},
    {156, "LOADSTRERROR"_v},
    {157, "VARNAMEERROR"_v},
    {158, "BADCOMMANDLINE"_v},
    {159, "STROUTBOUND"_v},
    {160, "MEMTESTERROR"_v},
    {161, "FILEOUTBOUND"_v},
    {162, "SQLERROR"_v},
    {163, "de Datos"_v},
    {164, "Fichero no encontrado"_v},
    {165, "Fichero Existente"_v},
    {166, "Apertura de Ficheros"_v},
    {167, "CHILDEXECERROR"_v},
    {168, "DATAOUTBOUND"_v},
    {169, "FILENOTINIT"_v},
    {170, "COMMONCTLERROR"_v},
    {171, "DEVICETIMEOUT"_v},
    {172, "DEVICEIOERROR"_v},
    {173, "SYSTEMCMDERROR"_v},
    {175, "Permiso denegado"_v},
    {176, "StructMemError"_v},
    {177, "ScreenStructErr"_v},
    {178, "Memory Leaks"_v},
    {179, "Windows Control Error"_v},
    {180, "Memory Overflow"_v},
    {181, "Variable ScreenField"_v},
    {183, "Datos Existentes"_v},
    {184, "Solamente Acceso Local"_v},
    {185, "Soporte Grafico Insuficiente"_v},
};

// The detail text cut back to at most kDetailKeep characters by dropping whole last lines.
Val DetailCutBack(Val d) {
  // Each pass drops everything from the last CR on, so the CR LF and the line after it go
  // together; for a 1500-character text with its last CR at 1200 the next pass sees 1200
  // characters. A text without any CR is cut hard at kDetailKeep.
  while (d.len > kDetailKeep) {
    uint16_t cr = TextFindLastChar(d, '\r', kPlain);
    if (cr == kNone) return ValSub(d, 0, kDetailKeep);
    d = ValSub(d, 0, cr);
  }
  return d;
}

}  // namespace

Val AreaName(uint16_t area) {
  // Areas count from 1, so the area itself is the field number in kAreaNames.
  return ListField(kAreaNames, ',', area);
}

uint32_t ErrRecord(ErrMode mode, uint16_t area, Status code, uint32_t result) {
  if (mode == ErrMode::kOff) return 0;
  // kAlways overwrites even with code 0, which is how the record is reset; kFirst only fills an
  // empty record and only with a serious code. Area 14 with code 159 packs as 0x000E009F.
  if ((g_rt.err_record == 0 && code >= kSerious) || mode == ErrMode::kAlways)
    g_rt.err_record = (uint32_t(area) << 16) | code;
  return result;
}

uint32_t ErrRecorded() {
  return g_rt.err_record;
}

Val ErrValue(ErrMode mode, uint16_t area, Status code, Val v) {
  ErrRecord(mode, area, code, 0);
  // A non-zero code below kSerious still gives an error value even though kFirst left the record
  // alone.
  return mode != ErrMode::kOff && code ? ValError(code) : v;
}

void ErrDetailSet(Val text, bool append) {
  ScratchScope scope;
  // The cut comes before the join, so the new text itself is never shortened.
  Val detail = append ? ValJoin(DetailCutBack(ErrDetail()), "\r\n"_v, text) : text;
  // The detail only explains a status; without room for it the status still stands.
  (void)SlotSet(kSlotDetail.group, kSlotDetail.item, detail);
}

Status ErrReport(Status code, Val text, bool append) {
  ErrDetailSet(text, append);
  return code;
}

Val ErrDetail() {
  return SlotGet(kSlotDetail.group, kSlotDetail.item);
}

Val StatusName(Status code) {
  for (const StatusNameRow& r : kStatusNames)
    if (r.code == code) return r.name;
  return "Indefinido"_v;
}

Val StatusText(Status code) {
  if (code == kNone) {
    // When nothing is recorded the code stays 0xFFFF and falls through to StatusName, giving
    // Indefinido.
    Status recorded = static_cast<Status>(g_rt.err_record & 0xFFFF);
    if (recorded) code = recorded;
  }
  if (code == 0) return RuntimeMessage("0005"_v);
  // All codes from 1 to 120 share one message.
  if (code <= 120) return RuntimeMessage("0008"_v);
  // 121 and kBadData prefer the detail text; 121 has no row in kStatusNames, so without detail it
  // reads Indefinido.
  if (code == 121 || code == kBadData) return ValOr(ErrDetail(), StatusName(code));
  return StatusName(code);
}

Val ErrorText(Status code) {
  Val text = StatusText(code);
  // The test uses the argument, not the recorded code, so passing 0xFFFF returns the bare text
  // even when a serious code is recorded.
  if (code < kSerious || code == kNone) return text;
  ScratchScope scope;
  text = ValConcat(RuntimeMessage("0009"_v), text);
  // The area comes from the record whatever code was passed.
  uint16_t area = static_cast<uint16_t>(g_rt.err_record >> 16);
  if (area) text = ValConcat(text, ValWrap(AreaName(area), '('));
  Val detail = ErrDetail();
  if (detail.len) text = ValConcat(text, ValConcat(": "_v, detail));
  return scope.Return(text);
}

}  // namespace orv
