# Gives a Windows program its resources: a manifest (running as the invoker, the supported
# systems; the window program also Common Controls 6 and system DPI awareness, in place of
# a call at run time), the icon where there is one, and the version information from the
# project's version number. No activeCodePage: the programs live in the system's code page.
function(marupo_windows_resources target)
  # DESCRIPTION in UTF-8 for the manifest, DESCRIPTION_UTF16 the same as UTF-16 escapes.
  cmake_parse_arguments(PARSE_ARGV 1 ARG "WINDOW" "DESCRIPTION;DESCRIPTION_UTF16;ICON" "")
  set(MANIFEST_NAME ${target})
  set(MANIFEST_DESCRIPTION ${ARG_DESCRIPTION})
  set(RC_DESCRIPTION ${ARG_DESCRIPTION_UTF16})
  set(MANIFEST_COMMON_CONTROLS "")
  set(MANIFEST_DPI_AWARE "")
  if(ARG_WINDOW)
    set(MANIFEST_COMMON_CONTROLS [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
    set(MANIFEST_DPI_AWARE [=[  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>]=])
  endif()
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${manifest} @ONLY)
  set(RC_MANIFEST ${manifest})
  set(RC_NAME ${target})
  set(RC_ICON "")
  if(ARG_ICON)
    set(RC_ICON "1 ICON \"${ARG_ICON}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${manifest};${ARG_ICON}")
endfunction()
