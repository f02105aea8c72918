;;; MIRT start-up LISP: release piece acad2000 (AutoCAD 2000/2002 and the release class it stands for).
;;; This first line may become part of a comment written before it; it carries nothing else.
(setq mirt-release "2000/2002")
(princ)
