#pragma once
// The Basic interpreter: one VBasic compiles one script text, starts one of its
// procedures, runs it in bounded steps and reports errors. Values cross the
// interface as VRTType. Texts are code page 1251. Nothing here throws across the
// interface and nothing shows a box except the script's own box functions.
#include <cstddef>

#if defined(_WIN32)
#  if defined(basrun_EXPORTS)
#    define BASRUN_API __declspec(dllexport)
#  else
#    define BASRUN_API __declspec(dllimport)
#  endif
#else
#  define BASRUN_API
#endif

class TWindow;
class VBasic;
struct VBasicImpl;

// A script value: tag 'D' holds num, tag 'S' holds str (a zero-terminated heap text
// the value owns; never null while the tag is 'S'). Callers may read tag, num and str
// directly and write a number as Clear(), tag = 'D', num = x.
class BASRUN_API VRTType {
 public:
  char tag = 'S';
  double num = 0;
  char* str = nullptr;

  VRTType();
  explicit VRTType(double value);
  explicit VRTType(const char* text);
  VRTType(const VRTType& other);
  VRTType(VRTType&& other) noexcept;
  VRTType& operator=(const VRTType& other);
  VRTType& operator=(VRTType&& other) noexcept;
  ~VRTType();

  void Clear();                       // releases the text; the value becomes the number 0
  void SetString(const char* text);   // a copy of text (null: the empty text)
  void SetString(const char* text, size_t length);
  void SetNumber(double value);
  void Copy(const VRTType& other);

  bool IsString() const { return tag == 'S'; }
  bool IsNumber() const { return tag == 'D'; }
  const char* GetString() const { return tag == 'S' && str ? str : ""; }

  // Texts owned by all VRTType values of the process (to watch for leaks).
  static long LiveTexts();
};

// What a run may do beyond computing: scripts of forms that arrive by mail run without
// grants, and the functions that reach files, programs, devices or mail then end the
// run with an error naming the refusal.
enum VBasicGrant : unsigned {
  kGrantFiles = 1,     // fileopen and the temporary files
  kGrantPrograms = 2,  // WinExec
  kGrantDevices = 4,   // MCISendString, PlaySound
  kGrantMail = 8,      // SendMessage, QuickMessage, SelectAddress (its dialog edits the book)
  kGrantAll = 15,
};

// The script's world. scriptkit derives the field, form and server contexts from it;
// the base answers "nothing there" to everything.
class BASRUN_API VBaseContext {
 public:
  VBaseContext();
  virtual ~VBaseContext();
  VBaseContext(const VBaseContext&) = delete;
  VBaseContext& operator=(const VBaseContext&) = delete;

  // [name] and [name].property (property empty for the field's value): 1 when the
  // field was found. A context that cannot reach fields says why with SetRunError.
  virtual int GetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value);
  virtual int SetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value);
  // [name].Member(...): the arguments are basic->GetArg(0 .. argc-1); 1 when called.
  virtual int CallObjectMember(VBasic* basic, VRTType& result, const char* name,
                               const char* member, int argc);
  // A call that is no built-in function nor procedure of the script: the script's own
  // object, then its form. 1 when called.
  virtual int CallMember(VBasic* basic, VRTType& result, const char* member, int argc);
  // The name of the script's object (SelfName); null when the context has none.
  virtual const char* GetSelfName();

  unsigned GetGrants() const { return grants_; }
  void SetGrants(unsigned grants) { grants_ = grants; }

 private:
  unsigned grants_ = 0;
};

// A function that another library supplies for the vocabulary (mail, progress
// windows, directory tables ...): arguments through basic->GetArg, the answer in result.
// Answers 1 when done; 0 ends the run (with the text of basic->SetRunError when set).
using VBasicFunction = int (*)(VBasic* basic, VRTType& result);

// The boxes and the input line of scripts; the message-box library installs its own.
struct VBasicUi {
  // style: 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; answers 1 OK, 2 Cancel, 6 Yes, 7 No.
  int (*messageBox)(TWindow* owner, const char* text, const char* caption, unsigned style);
  // answers 1 for OK with the answer in buffer (zero-terminated within size), 2 for Cancel.
  int (*inputBox)(TWindow* owner, const char* caption, const char* prompt, char* buffer,
                  int size);
  // a file chosen by the user: 1 with the path in buffer, 0 when cancelled.
  int (*selectFile)(TWindow* owner, char* buffer, int size);
};

// Run-time status codes of Step (0 running, 1 finished) and what GetErrorString knows.
enum VBasicStatus : int {
  kBasRunning = 0,
  kBasFinished = 1,
  kBasError = 2,           // a run-time error; its text names it
  kBasDivideByZero = 3,
  kBasTypeMismatch = 4,
  kBasOverflow = 5,
  kBasUnknownFunction = 6,
  kBasIndexRange = 7,
  kBasCallDepth = 8,
  kBasStringLimit = 9,
  kBasArrayLimit = 10,
  kBasFileLimit = 11,
  kBasRefused = 12,
  kBasNotAvailable = 13,
  kBasNoField = 14,
  kBasReturnWithoutGosub = 15,
  kBasNotCompiled = 16,
  kBasNoProcedure = 17,
  kBasBadSignature = 18,
  kBasNotStarted = 19,
  kBasOutOfMemory = 20,    // the run's values passed its budget of 64 MB together
};

class BASRUN_API VBasic {
 public:
  // context may be null (a bare interpreter); source is copied; owner owns the boxes.
  VBasic(VBaseContext* context, const char* source, TWindow* owner);
  ~VBasic();
  VBasic(const VBasic&) = delete;
  VBasic& operator=(const VBasic&) = delete;

  int Compile();                       // non-zero: parsed
  const char* GetCompileMessage();     // "" when clean; else names the line
  int CheckProc(const char* name);     // 1 when the procedure exists, else a status code
  void PushArg(VRTType* value);        // copied; in order, before StartProc
  int StartProc(const char* name, const char* signature);  // non-zero: started
  int Step();                          // a bounded slice of the run
  const char* GetErrorString(int code);
  int GetErrorLine();
  VRTType GetResult();

  // For the functions of other libraries and the member functions of scriptkit.
  int GetArgCount() const;
  VRTType* GetArg(int index);
  void SetRunError(const char* text);  // the running call fails with this text
  VBaseContext* GetContext() const;
  TWindow* GetOwner() const;

  // The work units the last Step took, and the most bytes the run's values held together
  // (strings, arrays, slots and the value stack) while within the budget.
  long GetStepWork() const;
  long GetMemoryPeak() const;

  // How many work units one Step takes: one an instruction, one per 64 bytes of text it
  // copies, compares or searches, one per 8 array elements; a started instruction ends.
  static void SetStepSlice(int units);

  // The vocabulary of other libraries: each registers its functions when loaded.
  static void RegisterFunction(const char* name, VBasicFunction function);
  static void UnregisterFunction(const char* name);
  static void SetUi(const VBasicUi* ui);  // null: the built-in boxes of this library

 private:
  VBasicImpl* impl_;
};
