;;; MIRT start-up LISP: release piece acad2005 (AutoCAD 2005 and the release class it stands for).
;;; This first line may become part of a comment written before it; it carries nothing else.
(setq mirt-release "2005")
(princ)
