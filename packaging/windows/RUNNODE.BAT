@echo off
rem The example node: quorlist runs here as the board's batch file runs it after a
rem call on node 1. It reads CALL1.CFG in this folder and writes BULLETIN.TXT, which
rem is shown below its screen; a key closes the window.
cd /d "%~dp0"
..\quorlist.exe 1
echo.
echo ---- BULLETIN.TXT ----
type BULLETIN.TXT
pause
