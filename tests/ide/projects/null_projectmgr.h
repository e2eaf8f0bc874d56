// A project-manager component that answers nothing: a test's own component overrides what
// its test looks at.
#pragma once
#include "components/include/ProjectMgrInterface.h"

namespace vt {

// Every method does nothing and returns a value-initialised result: 0 for the int and DWORD
// returns, FALSE for BOOL and a null pointer for the interface getters. A derived test component
// overrides only the calls its test checks, and every other call reports nothing and fails
// quietly.
class NullProjectMgr : public I_ProjectMgr {
public:
    // Empty, so releasing the component frees nothing; whoever created the object keeps ownership
    // and must delete it.
    void Release() override {}
    // Returns 0 and writes nothing into the buffer, so the caller's buffer keeps whatever it held
    // before the call.
    int GetFilesToOpen(const char*, char*) override { return 0; }
    int GetSourceExts(char*) override { return 0; }
    int GetExecutableExts(char*) override { return 0; }
    int GetReportFiles(char*) override { return 0; }
    int GetBuildTargets(char*) override { return 0; }
    // The braces value-initialise the return type, so Init returns FALSE whatever the mode.
    BOOL Init(DWORD mode) override { return {}; }
    // Returns a null pointer, so code that reaches the project through this component must check
    // for null or use an override.
    I_PMProject* GetProject() override { return {}; }
    I_PMProjectTree* GetProjectTree() override { return {}; }
    BOOL ReloadFileInfo() override { return {}; }
    I_PMLanguage* GetLanguage(const char* path) override { return {}; }
    BOOL CreateObjProject(const char* objFile, const char* partNumber) override { return {}; }
    // Returns FALSE and touches no folder, so no project file is made unless a derived component
    // overrides this.
    BOOL CreateProject(const char* folder, const char* name, const char* partNumber, DWORD kind) override { return {}; }
    BOOL OpenProject(const char* path) override { return {}; }
    BOOL SaveProject(const char* openFiles) override { return {}; }
    BOOL CloseProject(BOOL save, const char* openFiles) override { return {}; }
    BOOL DuplicateProject(const char* folder) override { return {}; }
    BOOL CheckObjFile(const char* path, char* partNumber) override { return {}; }
    BOOL CanCompile(const char* path) override { return {}; }
    BOOL IsProjectFile(const char* path) override { return {}; }
    BOOL EndSettingsEdit(BOOL commit) override { return {}; }
    // Leaves the list unchanged and returns FALSE; a caller building a part-number list from kinds
    // 1 to 5 gets nothing from any kind.
    BOOL GetPartNumbersOfKind(DWORD kind, I_CUStringList* list) override { return {}; }
    BOOL GetIncludedFiles(const char* path, I_CUStringList* list) override { return {}; }
    BOOL GetEmbeddedFiles(const char* path, I_CUStringList* list) override { return {}; }
    BOOL GetOutputFile(char* buffer) override { return {}; }
    BOOL GetSecondOutputFile(char* buffer) override { return {}; }
    BOOL GetDefaultTool(char* listFile, char* section) override { return {}; }
    // A DWORD return value-initialises to 0, so the component reports no built objects.
    DWORD GetBuiltObjectCount() override { return {}; }
    BOOL Clean(DWORD what) override { return {}; }
    BOOL AcceptOutputRecord(tagMessageRecord* record) override { return {}; }
    BOOL IsBuildNeeded() override { return {}; }
    BOOL Compile(const char* folder, const char* path) override { return {}; }
    BOOL Build(BOOL rebuild) override { return {}; }
    // Empty, so stopping a build has no effect.
    void StopBuild() override { }
    BOOL AddNewFile(I_CUStringList* path, int folder, int subFolder) override { return {}; }
    BOOL AddFiles(I_CUStringList* paths, const char* folder, const char* subFolder) override { return {}; }
    BOOL RemoveFiles(I_CUStringList* paths, int folder, int subFolder) override { return {}; }
    BOOL IsReadyToBuild() override { return {}; }
    BOOL SetChip(const char* partNumber) override { return {}; }
    BOOL AreSettingsComplete(int* page) override { return {}; }
    BOOL HasMaskOptions() override { return {}; }
    // Returns 0, so no extra option pages are created and the page and label buffers are left
    // unwritten.
    int GetExtraOptionPageCount() override { return {}; }
    BOOL CreateExtraOptionPage(HWND parent, HWND* pages, char* labels) override { return {}; }
    BOOL ApplyOptions(I_PMProjectOptions* options) override { return {}; }
    BOOL RunFileAction(const char* folder, const char* path, int action) override { return {}; }
    BOOL PrepareDownload(WORD* flags, DWORD downloaded) override { return {}; }
    I_PMFileObjects* GetFileObjects() override { return {}; }
    BOOL AddSubFolder(const char* folder, const char* name) override { return {}; }
    BOOL DeleteSubFolder(const char* folder, const char* name) override { return {}; }
    BOOL SetActiveSubFolder(const char* folder, const char* name) override { return {}; }
    BOOL RunFolderAction(const char* folder, const char* subFolder, int action, I_CUStringList* filesToOpen) override { return {}; }
    BOOL RenameSubFolder(const char* folder, const char* oldName, const char* newName) override { return {}; }
    BOOL IsWizardAvailable(DWORD kind) override { return {}; }
    BOOL RunWizard(DWORD kind, void* record, DWORD size) override { return {}; }
    BOOL SaveAsTemplate(const char* path, DWORD a, DWORD b, DWORD c) override { return {}; }
    // Returns FALSE without reading the template path, the same failure that CreateProject gives.
    BOOL CreateFromTemplate(const char* folder, const char* name, const char* partNumber, DWORD kind, const char* templatePath) override { return {}; }
};

}  // namespace vt
