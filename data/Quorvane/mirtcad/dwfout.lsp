;;; MIRT DWF output piece, copied into the CAD program's support/legacy/dwfout folder.
;;; The drawing programs are not included with MIRT, so this piece defines nothing.
(princ)
