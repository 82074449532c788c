/* Exported functions of qzctrl, the shared control library: C linkage, plain values and
   caller-owned buffers (string buffers hold at least 261 characters unless a size is given). */
#ifndef QZCTRL_QZCTRL_H
#define QZCTRL_QZCTRL_H

#include <stdint.h>

#include "platform/module.h"

#define QZCTRL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A rectangle as the window settings hold it. */
typedef struct QzRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} QzRect;

/* An open history list; only qzctrl looks inside. */
typedef struct HistoryList HistoryList;

/* Library frame: qzctrl's own module handle. */
QZCTRL_API HINSTANCE qzCtrlGetInstance(void);

/* Initialisation of every component for a program, first of all qzctrl calls, and its
   termination, last of all. qzCtrlInit answers nonzero when the language library is loaded;
   the terminations answer the uses left, 1 from the one that ends the last use, 0 when none was
   in effect. qzCtrlReset makes panning and the dialog control read their settings again. The
   Zephra pair brings up only the settings store, the language library and the dialog control. */
QZCTRL_API int qzCtrlInit(HINSTANCE program);
QZCTRL_API int qzCtrlTerm(HINSTANCE program);
QZCTRL_API int qzCtrlReset(void);
QZCTRL_API int qzCtrlInitForZephra(HINSTANCE program, const char* libraryPath, const char* reserved,
                                   const char* registryName);
QZCTRL_API int qzCtrlTermForZephra(HINSTANCE program);

/* Settings store. */
QZCTRL_API int registryInit(HINSTANCE program, const char* registryName);
QZCTRL_API int registryTerm(void);
QZCTRL_API int registryGetRegistryName(char* buffer);
QZCTRL_API int registrySetRegistryName(const char* name);
QZCTRL_API int registryGetInt(int id);
QZCTRL_API int registrySetInt(int id, int value);
QZCTRL_API int registryGetString(int id, char* buffer);
QZCTRL_API int registrySetString(int id, const char* value);
QZCTRL_API int registryGetRectangle(int id, QzRect* rect);
QZCTRL_API int registrySetRectangle(int id, const QzRect* rect);
QZCTRL_API int registryGetKeywordName(int id, char* buffer);
QZCTRL_API int registryGetSecurity(int id);
QZCTRL_API int registrySetSecurity(int id, int level);
QZCTRL_API int registryRestart(void);
QZCTRL_API int registryMasterSettings(int on);
QZCTRL_API int registryValidateRegistry(char* buffer);
QZCTRL_API int registryIsIniMethod(void);

/* Registry access and INI conversion. */
QZCTRL_API int registryConvertFromIni(const char* iniPath, const char* registryName);
QZCTRL_API int registryConvertToIni(const char* registryName, const char* iniPath);
QZCTRL_API int registryIsValidKeyname(const char* registryName, int kind);
QZCTRL_API int registryGetFileMapping(const char* iniName, char* buffer);
QZCTRL_API int registrySetFileMapping(const char* iniName, const char* registryName);

/* Dialog control: every dialog procedure passes each message here first; the answer is the
   procedure's default result. */
QZCTRL_API LRESULT dlgCtrlMessageHandler(HINSTANCE instance, HWND window, UINT message,
                                         WPARAM wParam, LPARAM lParam, DWORD flags);

/* 3-D dialog support: the 3-D control library's module, or null when it is not loaded. */
QZCTRL_API HINSTANCE dlg3dGetLibraryInstance(void);

/* Password key. */
QZCTRL_API int registryPasswordInit(void);

/* Language resources and keyboard detection. The bundle qzres<suffix>.so lies in the program's
   bundle directory; a relative path given here lies there too. */
QZCTRL_API int localResourceInit(HINSTANCE program);
QZCTRL_API int localResourceInitForZephra(HINSTANCE program, const char* path);
QZCTRL_API void localResourceTerm(void);
/* The loaded bundle, or null when none is loaded. */
QZCTRL_API HINSTANCE localResourceGetInstance(void);
QZCTRL_API int localResourceGetKeyboard(void);
/* The language number; its suffix in buffer (at least 261 characters). */
QZCTRL_API int localResourceGetLanguage(char* buffer);
/* The bundle's name in buffer (at least 261 characters); the position of its terminating zero. */
QZCTRL_API char* localResourceGetName(char* buffer);
/* Loads the bundle at path (at most 260 characters) in place of the loaded one. */
QZCTRL_API int localResourceSetName(const char* path);

/* History lists. */
QZCTRL_API int historyInit(const char* path);
QZCTRL_API int historyTerm(void);
QZCTRL_API HistoryList* historyInitHistory(const char* name, uint32_t capacity);
QZCTRL_API void historyTermHistory(HistoryList* list);
QZCTRL_API int historyGetFirstHistoryString(HistoryList* list, char* buffer, int size);
QZCTRL_API int historyGetNextHistoryString(HistoryList* list, char* buffer, int size);
QZCTRL_API int historyGetHistoryStringByIndex(HistoryList* list, uint32_t position, char* buffer,
                                              int size);
QZCTRL_API int historyAddHistoryString(HistoryList* list, const char* text);
QZCTRL_API int historyDeleteHistoryString(HistoryList* list, const char* text);
QZCTRL_API int historyDeleteHistory(HistoryList* list);

/* Host database. */
QZCTRL_API int hdbInit(const char* path, int reload);
QZCTRL_API void hdbTerm(void);
QZCTRL_API int hdbGetHostBufferSize(void);
QZCTRL_API int hdbGetHostList(char* buffer, int size);
QZCTRL_API int hdbGetUserBufferSize(const char* host);
QZCTRL_API int hdbGetUserList(const char* host, char* buffer, int size);
QZCTRL_API int hdbGetHostString(const char* host, const char* user, const char* key, char* buffer,
                                int size, const char* defaultValue);
QZCTRL_API int hdbSetHostString(const char* host, const char* user, const char* key,
                                const char* value);
QZCTRL_API int hdbGetHostInt(const char* host, const char* user, const char* key, int defaultValue);
QZCTRL_API int hdbSetHostInt(const char* host, const char* user, const char* key, int value);
QZCTRL_API int hdbDeleteEntry(const char* host, const char* user);
QZCTRL_API int hdbOnlyOneUserFor(const char* host);

#ifdef __cplusplus
}
#endif

#endif /* QZCTRL_QZCTRL_H */
